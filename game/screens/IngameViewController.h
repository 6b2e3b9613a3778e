#pragma once
// The HUD of a level: the level number sliding in from above, the player's points, the pause
// and resume buttons, the one-time tutorial panel that holds the level until it is closed,
// the magnet-mode countdown bar of the tank phase, and the weapon upgrade panel, which opens
// once the character sits in the tank. A multiplier or trap shows what it did as a label
// floating up from the figure and a flash of the points; a paused level shows a dimmed
// overlay with Resume and Home.

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/Event.h"
#include "game/screens/BaseViewController.h"

namespace engine {
class Image;
class RectTransform;
class SceneObject;
class Text;
}  // namespace engine

namespace Orvanta {

class UpgradePanelController;
struct PointsChange;

class IngameViewController : public BaseViewController {
public:
    /// Anchored y of the level label when hidden above the screen, and when shown.
    static constexpr float kLevelTextHiddenY = 150.0f;
    static constexpr float kLevelTextShownY = -10.0f;
    static constexpr float kLevelTextSlideTime = 0.5f;

    // Designer-set pointers: parts of this object's own hierarchy, made by its template
    // (game/scenes) and freed with the object; this component only points at them.
    engine::RectTransform* tutorialPanelTrans = nullptr;    // the tutorial, with its close button
    engine::RectTransform* levelTextTrans = nullptr;        // holder of the level label
    engine::RectTransform* magnetModePanelTrans = nullptr;  // holds the countdown bar
    engine::Image* magnetModeSlider = nullptr;              // the countdown bar (fill 0-1)
    engine::Text* levelText = nullptr;
    engine::Text* pointsText = nullptr;
    engine::SceneObject* pauseButton = nullptr;
    engine::SceneObject* unpauseButton = nullptr;
    UpgradePanelController* upgradePanelController = nullptr;
    engine::RectTransform* pausePanelTrans = nullptr;  // the dimmed overlay while paused
    engine::RectTransform* feedbackTrans = nullptr;    // holder of the floating label
    engine::Text* feedbackText = nullptr;
    glm::vec4 gainColor{0.45f, 1.0f, 0.45f, 1.0f};  // the points' flash when they grow
    glm::vec4 lossColor{1.0f, 0.4f, 0.35f, 1.0f};   // and when they shrink
    static constexpr float kFeedbackSeconds = 0.9f;
    static constexpr float kFeedbackRise = 220.0f;  // canvas units over its life
    static constexpr float kFlashSeconds = 0.5f;
    static constexpr float kSceneChangeDelay = 0.25f;
    static constexpr float kMenuMusicFade = 0.5f;  // as every music change fades

    /// Slides the level label in, hides the upgrade panel, shows the tutorial until it has been
    /// watched, fills in the level, resets the magnet bar unless the character was revived, and
    /// shows the pause button.
    void OnShow() override;
    /// Puts the level label back above the screen, hides the magnet panel and the view.
    void OnClose() override;

    /// Shows the magnet panel (when hidden) with the bar at current / max.
    void UpdateMagnetModeActiveTime(float maxActiveTime, float currentActiveTime);
    /// Hides the magnet panel and fills its bar again.
    void DisableMagnetModePanel();
    /// Switches the weapon upgrade panel on and lets it fill itself.
    void EnableUpgradePanel();

    void OnClickPauseButton();
    void OnClickUnpauseButton();
    /// Leaves the paused level for the home screen through the loading screen; nothing of the
    /// level is kept, as if it had not been played.
    void OnClickHomeButton();
    /// Floats `change.label` up from the figure and flashes the points in the gain or loss
    /// colour (raised by the tiles through GroundController::PointsChanged).
    void ShowPointsChange(const PointsChange& change);
    /// Saves that the tutorial was watched, hides it and starts the level.
    void OnClickCloseTutorialButton();

    /// Shows the character's current points and moves the feedback along.
    void Update() override;
    void Awake() override;
    void OnDestroy() override;

private:
    void SetMagnetModePanelActive(bool active) const;
    void StepFeedback(float dt);

    engine::Event<const PointsChange&>::Token pointsChangedToken_ = 0;
    float feedbackLeft_ = 0.0f;
    float flashLeft_ = 0.0f;
    glm::vec2 feedbackFrom_{0.0f};
    glm::vec4 flashColor_{1.0f};
    glm::vec4 pointsColor_{1.0f};
    bool leaving_ = false;
};

}  // namespace Orvanta
