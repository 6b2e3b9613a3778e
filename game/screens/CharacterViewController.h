#pragma once
// The character view, over the character scene's carousel: the coin total and, for the figure
// at the centre, the select button (it is unlocked) or the unlock button with its price (it is
// locked). Selecting stores the figure as the player's and goes home; closing goes home
// without a change.

#include <cstdint>

#include "game/screens/BaseViewController.h"

namespace engine {
class Button;
class CanvasGroup;
class Text;
}  // namespace engine

namespace Orvanta {

class CharacterInforController;

class CharacterViewController : public BaseViewController {
public:
    // Where the panels rest while the view is closed (anchored y).
    static constexpr float kTopPanelHiddenY = 150.0f;
    static constexpr float kBottomPanelHiddenY = -500.0f;

    // Designer-set pointers: parts of this object's own hierarchy, made by its template
    // (game/scenes) and freed with the object; this component only points at them.
    engine::CanvasGroup* canvasGroup = nullptr;  // the whole view, faded in on show
    engine::RectTransform* topPanelTrans = nullptr;
    engine::RectTransform* bottomPanelTrans = nullptr;
    engine::Button* selectButton = nullptr;
    engine::Button* unlockButton = nullptr;
    engine::Text* totalCoinsText = nullptr;
    engine::Text* charPriceText = nullptr;
    // Optional: the select button's caption, which reads "Selected" on the figure in use.
    engine::Text* selectCaptionText = nullptr;
    engine::RectTransform* closeButtonTrans = nullptr;  // for a bot to find the button

    /// The figure now at the centre of the carousel; nullptr until the carousel reports one.
    CharacterInforController* CurrentCharacterInforController() const {
        return currentCharacterInforController;
    }

    void OnShow() override;
    void OnClose() override;
    /// The coin total, every frame.
    void Update() override;

    /// Shows select for an unlocked figure, else unlock with the price, enabled only when the
    /// coins suffice.
    void UpdateCharacterInfor(CharacterInforController& characterInfor);

    /// Buys the current figure (it is not selected by that).
    void OnClickUnlockButton();
    /// Stores the current figure as the player's and goes home.
    void OnClickSelectButton();
    /// Back to the home scene, the selection unchanged.
    void OnClickCloseButton();

private:
    /// "Selected" on the figure in use, "Select" on any other unlocked one.
    void ShowSelectCaption(bool inUse);

    CharacterInforController* currentCharacterInforController = nullptr;
};

}  // namespace Orvanta
