#pragma once
// The weapon upgrade panel of the in-game HUD: the points of the run buy one shot pattern and
// then upgrades of fire rate, power and distance; the attack control hands the filled TankParams
// to the tank and closes the panel. Shown once per level by IngameViewController.

#include "engine/scene/Component.h"
#include "game/core/CustomType.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class SceneObject;
class Text;
}  // namespace engine

namespace Orvanta {

class UpgradePanelController : public engine::Component {
public:
    // Designer-set controls.
    engine::SceneObject* singleShotSelectedPanel = nullptr;
    engine::SceneObject* doubleShotSelectedPanel = nullptr;
    engine::SceneObject* tripleShotSelectedPanel = nullptr;
    engine::Button* singleShotPanelButton = nullptr;
    engine::Button* doubleShotPanelButton = nullptr;
    engine::Button* tripleShotPanelButton = nullptr;
    engine::Button* upgradeFireRateButton = nullptr;
    engine::Button* upgradeFirePowerButton = nullptr;
    engine::Button* upgradeFireDistanceButton = nullptr;
    engine::Button* attackButton = nullptr;
    engine::Image* fireRateLevelSlider = nullptr;
    engine::Image* firePowerLevelSlider = nullptr;
    engine::Image* fireDistanceLevelSlider = nullptr;
    engine::Image* fireRateArrowImage = nullptr;
    engine::Image* firePowerArrowImage = nullptr;
    engine::Image* fireDistanceArrowImage = nullptr;
    engine::Text* currentPointsText = nullptr;
    engine::Text* singleShotPointText = nullptr;
    engine::Text* doubleShotPointText = nullptr;
    engine::Text* tripleShotPointText = nullptr;
    engine::Text* fireRatePointText = nullptr;
    engine::Text* firePowerPointText = nullptr;
    engine::Text* fireDistancePointText = nullptr;
    engine::Text* fireRateLevelText = nullptr;
    engine::Text* firePowerLevelText = nullptr;
    engine::Text* fireDistanceLevelText = nullptr;
    /// The line under the attack control: the walls ahead and what the shot as bought does
    /// to the first of them (damage per second against its health).
    engine::Text* attackPreviewText = nullptr;
    /// Optional: the pointer that pulses over the shot cards until the player's first purchase
    /// of a shot pattern ever (kept in the saved record).
    engine::RectTransform* shotCardPointerTrans = nullptr;
    /// Seconds of one pulse of the pointer.
    static constexpr float kPointerPulseSeconds = 0.8f;

    /// Fetches the level's tank band, resets the shot choice and lays out prices, levels and
    /// which shot patterns the points can pay. Called once per level by the HUD.
    virtual void OnShow();

    /// Buy a shot pattern (one per level); upgrades and the attack control open up after it.
    void OnClickSingleShotButton();
    void OnClickDoubleShotButton();
    void OnClickTripleShotButton();
    /// Buy one upgrade level; the price is taken even at the maximum level.
    void OnClickUpgradeFireRateButton();
    void OnClickUpgradeFirePowerButton();
    void OnClickUpgradeFireDistanceButton();
    /// Fills the weapon record, starts the tank with it and hides the panel.
    void OnClickCloseButton();

    /// What a shot pattern costs now: the band's price, except that the single shot is free
    /// when the points cannot pay even the cheapest pattern (a level never leaves the player
    /// without a way on). Valid after OnShow.
    int32_t SingleShotPrice() const;
    int32_t DoubleShotPrice() const;
    int32_t TripleShotPrice() const;

    /// The record handed to the tank; lives as long as the panel.
    const TankParams& GetTankParams() const { return tankParams; }

    void Start() override;
    void Update() override;

    /// Characters the line under Attack! has room for in every language.
    static constexpr std::size_t kAttackPreviewRoom = 128;

private:
    std::string attackPreviewLine;  // the line under Attack!, formatted in place
    /// Whether the points pay `price` now.
    static bool Affordable(int32_t price);
    void BuyShot(engine::SceneObject* selectedPanel, int32_t price, int32_t shotAmount);
    void BuyUpgrade(int32_t price, void (*upgrade)(), engine::Image* slider,
                    engine::Text* levelText, int32_t (*level)(), float (*fill)());
    /// Arrows by affordability; the upgrade buttons too once a shot pattern is bought,
    /// otherwise all three locked.
    void RefreshUpgrades(bool unlocked);
    void RefreshAttackPreview();
    engine::Routine CRBlinkArrow(engine::Image* arrow);

    TankParamsConfiguration tankParamsConfig;
    TankParams tankParams;
    bool singleShotFree = false;  // the points could pay no shot pattern when the panel opened
    float pointerPhase = 0.0f;
};

}  // namespace Orvanta
