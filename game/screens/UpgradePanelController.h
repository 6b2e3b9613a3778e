#pragma once
// The weapon upgrade panel of the in-game HUD: the points of the run buy one shot pattern and
// then upgrades of fire rate, power and distance; the attack control hands the filled TankParams
// to the tank and closes the panel. Shown once per level by IngameViewController.

#include <array>
#include <cstddef>
#include <string>

#include "engine/scene/Component.h"
#include "game/core/CustomType.h"
#include "game/level/tank/WeaponShop.h"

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
    /// One shot pattern's card. Designer-set: parts of the panel's own hierarchy, made by the
    /// scene builder and freed with the panel's object.
    struct ShotCard {
        engine::SceneObject* selectedPanel = nullptr;  // the chosen mark
        engine::Button* button = nullptr;              // buys the pattern
        engine::Text* priceText = nullptr;
    };
    /// One upgrade's row, designer-set the same way.
    struct UpgradeRow {
        engine::Button* button = nullptr;  // buys one level
        engine::Image* levelSlider = nullptr;
        engine::Image* arrowImage = nullptr;  // blinks; shown while the points pay the price
        engine::Text* priceText = nullptr;
        engine::Text* levelText = nullptr;
    };

    // Designer-set controls, parts of the panel's own hierarchy (made by the scene builder,
    // freed with the panel's object).
    std::array<ShotCard, kShotPatterns> shotCards;        // single, double, triple
    std::array<UpgradeRow, kWeaponUpgrades> upgradeRows;  // fire rate, power, distance
    engine::Button* attackButton = nullptr;
    engine::Text* currentPointsText = nullptr;
    /// The line under the attack control: the walls ahead and what the shot as bought does
    /// to the first of them (damage per second against its health).
    engine::Text* attackPreviewText = nullptr;
    /// Optional: the pointer that pulses over the shot cards until the player's first purchase
    /// of a shot pattern ever (kept in the saved record).
    engine::RectTransform* shotCardPointerTrans = nullptr;
    /// Seconds of one pulse of the pointer.
    static constexpr float kPointerPulseSeconds = 0.8f;

    ShotCard& Card(ShotPattern pattern) { return shotCards[static_cast<std::size_t>(pattern)]; }
    const ShotCard& Card(ShotPattern pattern) const {
        return shotCards[static_cast<std::size_t>(pattern)];
    }
    UpgradeRow& Row(WeaponUpgrade upgrade) {
        return upgradeRows[static_cast<std::size_t>(upgrade)];
    }
    const UpgradeRow& Row(WeaponUpgrade upgrade) const {
        return upgradeRows[static_cast<std::size_t>(upgrade)];
    }

    /// Opens the shop with the level's tank band, resets the shot choice and lays out prices,
    /// levels and which shot patterns the points can pay. Called once per level by the HUD.
    virtual void OnShow();

    /// Buy a shot pattern (one per level); upgrades and the attack control open up after it.
    void OnClickSingleShotButton() { BuyShot(ShotPattern::Single); }
    void OnClickDoubleShotButton() { BuyShot(ShotPattern::Double); }
    void OnClickTripleShotButton() { BuyShot(ShotPattern::Triple); }
    /// Buy one upgrade level; the price is taken even at the maximum level.
    void OnClickUpgradeFireRateButton() { BuyUpgrade(WeaponUpgrade::FireRate); }
    void OnClickUpgradeFirePowerButton() { BuyUpgrade(WeaponUpgrade::FirePower); }
    void OnClickUpgradeFireDistanceButton() { BuyUpgrade(WeaponUpgrade::FireDistance); }
    /// Fills the weapon record, starts the tank with it and hides the panel.
    void OnClickCloseButton();

    /// The prices, the free single shot and the rhythm the panel sells by. Valid after OnShow.
    const WeaponShop& Shop() const { return shop; }

    /// The record handed to the tank; lives as long as the panel.
    const TankParams& GetTankParams() const { return tankParams; }

    /// Makes the room of the line under Attack! while the level is built, not as the figure
    /// enters the tank.
    UpgradePanelController() { attackPreviewLine.reserve(kAttackPreviewRoom); }

    void Start() override;
    void Update() override;

    /// Characters the line under Attack! has room for in every language.
    static constexpr std::size_t kAttackPreviewRoom = 128;

private:
    std::string attackPreviewLine;  // the line under Attack!, formatted in place
    void BuyShot(ShotPattern pattern);
    void BuyUpgrade(WeaponUpgrade upgrade);
    /// Arrows by affordability; the upgrade buttons too once a shot pattern is bought,
    /// otherwise all three locked.
    void RefreshUpgrades(bool unlocked);
    void RefreshAttackPreview();
    engine::Routine CRBlinkArrow(engine::Image* arrow);

    WeaponShop shop;
    TankParams tankParams;
    float pointerPhase = 0.0f;
};

}  // namespace Orvanta
