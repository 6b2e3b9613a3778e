#pragma once
// The HUD of a level: the level number sliding in from above, the player's points, the pause
// and resume buttons, the one-time tutorial panel that holds the level until it is closed,
// the magnet-mode countdown bar of the tank phase, and the weapon upgrade panel, which opens
// once the character sits in the tank.

#include "game/screens/BaseViewController.h"

namespace engine {
class Image;
class RectTransform;
class SceneObject;
class Text;
}  // namespace engine

namespace Orvanta {

class UpgradePanelController;

class IngameViewController : public BaseViewController {
public:
    /// Anchored y of the level label when hidden above the screen, and when shown.
    static constexpr float kLevelTextHiddenY = 150.0f;
    static constexpr float kLevelTextShownY = -10.0f;
    static constexpr float kLevelTextSlideTime = 0.5f;

    // Designer-set.
    engine::RectTransform* tutorialPanelTrans = nullptr;    // the tutorial, with its close button
    engine::RectTransform* levelTextTrans = nullptr;        // holder of the level label
    engine::RectTransform* magnetModePanelTrans = nullptr;  // holds the countdown bar
    engine::Image* magnetModeSlider = nullptr;              // the countdown bar (fill 0-1)
    engine::Text* levelText = nullptr;
    engine::Text* pointsText = nullptr;
    engine::SceneObject* pauseButton = nullptr;
    engine::SceneObject* unpauseButton = nullptr;
    UpgradePanelController* upgradePanelController = nullptr;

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
    /// Saves that the tutorial was watched, hides it and starts the level.
    void OnClickCloseTutorialButton();

    /// Shows the character's current points.
    void Update() override;

private:
    void SetMagnetModePanelActive(bool active) const;
};

}  // namespace Orvanta
