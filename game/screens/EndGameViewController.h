#pragma once
// The screen at the end of a level, won or lost: the result, the level number, the wallet and
// the coins collected in the level, which the player banks with the claim button (doubled first
// by a rewarded advertisement when one is ready). From here the player plays on (the next level
// or the same one again), goes home, to the characters, or shares a screenshot.

#include "engine/scene/Routine.h"
#include "game/screens/BaseViewController.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace engine

namespace Orvanta {

class EndGameViewController : public BaseViewController {
public:
    /// Where the panels wait while the view is closed: the top panel above the screen, the
    /// result panel off the left edge, the bottom panel below the screen.
    static constexpr float kTopPanelHiddenY = 300.0f;
    static constexpr float kResultPanelHiddenX = -1100.0f;
    static constexpr float kBottomPanelHiddenY = -500.0f;
    /// Degrees per second that one turning of the sunburst adds.
    static constexpr float kSunbrustSpeed = 75.0f;

    // Designer-set pointers: parts of this object's own hierarchy, made by its template
    // (game/scenes) and freed with the object; this component only points at them.
    engine::CanvasGroup* mainCanvasGroup = nullptr;            // the whole view, faded in
    engine::CanvasGroup* collectedCoinsCanvasGroup = nullptr;  // the collected-coins panel
    engine::RectTransform* topPanelTrans = nullptr;            // slides down to y 0
    engine::RectTransform* resultPanelTrans = nullptr;         // slides in from the left to x 0
    engine::RectTransform* mainButtonsPanelTrans = nullptr;    // grows from nothing
    engine::RectTransform* bottonPanelTrans = nullptr;         // slides up to y 0
    engine::RectTransform* levelCompletedTextTrans = nullptr;  // caption of a won level
    engine::RectTransform* levelFailedTextTrans = nullptr;     // caption of a lost level
    engine::RectTransform* nextLevelButtonTrans = nullptr;     // shown after a won level
    engine::RectTransform* replayLevelButtonTrans = nullptr;   // shown after a lost level
    engine::RectTransform* doubleCoinButtonTrans = nullptr;    // in the collected-coins panel
    engine::RectTransform* sunbrustImageTrans = nullptr;       // turns behind the caption
    engine::Text* currentLevelText = nullptr;
    engine::Text* totalCoinsText = nullptr;
    engine::Text* collectedCoinsText = nullptr;
    // The remaining buttons, so that a bot can find where on the screen to press them.
    engine::RectTransform* claimButtonTrans = nullptr;      // in the collected-coins panel
    engine::RectTransform* homeButtonTrans = nullptr;       // in the bottom panel
    engine::RectTransform* characterButtonTrans = nullptr;  // in the bottom panel
    engine::RectTransform* shareButtonTrans = nullptr;      // in the bottom panel
    // Optional: the captions' texts, which name the level just played; the word on the level
    // plate ("Next Level" after a win, "Level" after a loss); the level's score, the best
    // score and the mark of a new best.
    engine::Text* levelCompletedText = nullptr;
    engine::Text* levelFailedText = nullptr;
    engine::Text* levelCaptionText = nullptr;
    engine::Text* scoreText = nullptr;
    engine::Text* bestScoreText = nullptr;
    engine::RectTransform* newBestTrans = nullptr;

    /// Fades the view in, slides and grows its panels into place, turns the sunburst, picks
    /// the caption and play button of the result, offers the collected coins when there are
    /// any, shows the saved level, and shows the level's score beside the best one (which it
    /// keeps in the saved record when the score beats it).
    void OnShow() override;
    /// Transparent, panels back where they wait, main buttons at no size; the view is hidden
    /// and every routine of it stops.
    void OnClose() override;

    /// Shows the wallet's two counts, so that their count-ups play on the screen.
    void Update() override;

    /// Banks the collected coins into the saved total and hides their panel.
    void OnClickClaimButton();
    /// Asks for a rewarded advertisement that doubles the collected coins; the button goes
    /// away whatever the advertisement does.
    void OnClickDoubleCoinButton();
    /// Plays the saved level: the next one after a win, the same one after a loss.
    void OnClickPlayButton();
    void OnClickShareButton();
    void OnClickHomeButton();
    void OnClickCharacterButton();

private:
    void ShowCaptions(bool completed);
    void ShowScore();
    /// Turns the sunburst for as long as the view is shown; two of these turn it twice as fast.
    engine::Routine CRRotateSunbrustImage();
};

}  // namespace Orvanta
