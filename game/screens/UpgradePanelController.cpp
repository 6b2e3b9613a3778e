/*
 * Turns the run's points into a weapon for the tank in a fixed order. OnShow opens the shop and
 * enables the shot cards that can be had, BuyShot takes one pattern and unlocks the rest,
 * BuyUpgrade raises levels, and OnClickCloseButton gathers the result. Prices come from the shop
 * member, which OnShow must open first, while upgrade levels are read through WeaponShop itself.
 * Both purchases end by recomputing affordability and the preview line, because the points left
 * and the damage may have changed.
 */
#include "game/screens/UpgradePanelController.h"
#include "game/core/MustExist.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <utility>

#include "engine/platform/CharConv.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/EasyType.h"
#include "game/core/ServicesManager.h"
#include "game/level/run/IngameManager.h"
#include "game/level/run/PlayerController.h"
#include "game/level/tank/DataManager.h"
#include "game/level/tank/TankController.h"
#include "game/save/PlayerData.h"
#include "game/save/PlayerDataHandler.h"
#include "game/screens/BaseViewController.h"
#include "game/sound/SoundManager.h"
#include "localization/LocalizationManager.h"
#include "localization/LocalizedText.h"

namespace Orvanta {

namespace {

constexpr float kArrowFadeSeconds = 0.25f;

int32_t CurrentPoint() {
    const PlayerController* player = PlayerController::Instance();
    return player ? player->CurrentPoint() : 0;
}

// A designer pointer may be null; this and the small setters below then do nothing, so the other
// controls still work.
void SetInteractable(engine::Button* button, bool interactable) {
    if (button) {
        button->SetInteractable(interactable);
    }
}

void Show(engine::SceneObject* object, bool show) {
    if (object) {
        object->SetActive(show);
    }
}

void Show(engine::Image* image, bool show) {
    if (image) {
        image->Object().SetActive(show);
    }
}

void SetNumber(engine::Text* text, int64_t value) {
    if (text) {
        text->SetNumber(value);
    }
}

// "Level: 2" in the player's language, from the panel's first showing on.
void SetLevel(engine::Text* text, int32_t level) {
    if (text) {
        text->SetText(LocalizationManager::Format(TextLine::LevelNumber, std::to_string(level),
                                                  "Level: {0}"));
    }
}

void SetFill(engine::Image* image, float fill) {
    if (image) {
        image->SetFillAmount(fill);
    }
}

// `value` (to one decimal, written without a trailing ".0") in place of `key` in `text`.
void Replace(std::string& text, std::string_view key, double value) {
    char digits[32];
    // 2.36 becomes 23.6, rounds to 24 and shows as 2.4, while a count such as 3 stays 3.
    const double rounded = std::round(value * 10.0) / 10.0;
    const char* end = engine::ToChars(digits, digits + sizeof digits, rounded).ptr;
    const std::string_view shown(digits, static_cast<std::size_t>(end - digits));
    if (const std::size_t at = text.find(key); at != std::string::npos) {
        text.replace(at, key.size(), shown);
    }
}

}  // namespace

// Locks the same controls that OnShow leaves locked, so the order of the two does not matter as
// long as no shot pattern is bought in between.
void UpgradePanelController::Start() {
    for (const UpgradeRow& row : upgradeRows) {
        SetInteractable(row.button, false);
    }
    SetInteractable(attackButton, false);
}

void UpgradePanelController::Update() {
    SetNumber(currentPointsText, CurrentPoint());
    if (shotCardPointerTrans && shotCardPointerTrans->Object().ActiveSelf()) {
        pointerPhase += engine::Time::DeltaTime();
        // The phase counts seconds since OnShow: at 0.2 s of the 0.8 s pulse the sine is 1 and the
        // scale 1.18, at 0.6 s it is -1 and the scale 0.82.
        const float pulse =
            std::sin(2.0f * std::numbers::pi_v<float> * pointerPhase / kPointerPulseSeconds);
        shotCardPointerTrans->SetScale(glm::vec3(1.0f + 0.18f * pulse));
    }
}

void UpgradePanelController::OnShow() {
    const IngameManager* ingame = IngameManager::Instance();
    const TankParamsConfiguration* band = ingame ? ingame->GetTankParamsConfiguration() : nullptr;
    shop.Open(band ? *band : TankParamsConfiguration{}, CurrentPoint());
    // No pattern is chosen yet, so the preview below starts from zero damage whatever the upgrade
    // levels are.
    tankParams.SetShotAmount(0);

    for (const ShotCard& card : shotCards) {
        Show(card.selectedPanel, false);
    }
    SetInteractable(attackButton, false);
    if (shotCardPointerTrans) {
        pointerPhase = 0.0f;
        // HasData is asked first, so the seen flag is read only when a saved record exists;
        // without one the pointer stays hidden.
        Show(&shotCardPointerTrans->Object(),
             PlayerDataHandler::HasData() &&
                 !PlayerDataHandler::IsOnboardingSeen(Onboarding::ShotCard));
    }

    for (ShotPattern pattern : kAllShotPatterns) {
        const ShotCard& card = Card(pattern);
        const int32_t price = shop.ShotPrice(pattern);
        // A free single shot skips the points check, so its button is enabled even at 0 points.
        const bool free = pattern == ShotPattern::Single && shop.SingleShotFree();
        SetInteractable(card.button, free || WeaponShop::Pays(CurrentPoint(), price));
        SetNumber(card.priceText, price);
    }

    RefreshUpgrades(false);
    for (WeaponUpgrade upgrade : kAllWeaponUpgrades) {
        const UpgradeRow& row = Row(upgrade);
        SetFill(row.levelSlider, WeaponShop::LevelFill(upgrade));
        SetLevel(row.levelText, WeaponShop::Level(upgrade));
        SetNumber(row.priceText, shop.UpgradePrice(upgrade));
    }
    for (const UpgradeRow& row : upgradeRows) {
        // A hidden arrow gets its routine too, because RefreshUpgrades later only shows or hides
        // the object and starts nothing.
        if (row.arrowImage) {
            StartRoutine(CRBlinkArrow(row.arrowImage));
        }
    }
    RefreshAttackPreview();
}

void UpgradePanelController::RefreshAttackPreview() {
    if (!MustExist(attackPreviewText, "attackPreviewText")) {
        return;
    }
    // Before the attack the player sees what the points bought: the walls to break and how
    // fast the shot breaks the first one.
    int32_t walls = 0;
    int32_t firstHealth = 0;
    if (const IngameManager* ingame = IngameManager::Instance()) {
        for (const WallParams& wall : ingame->ListWallParams()) {
            if (wall.IsEmptyWall()) {
                continue;
            }
            // The count is still 0 only at the first wall that is not empty, so the increment must
            // come after this line: for walls of empty, 40, 60 the result is 2 walls and a first
            // health of 40.
            firstHealth = walls == 0 ? wall.WallHealthAmount() : firstHealth;
            ++walls;
        }
    }
    // Two bullets per volley at fire power level 3 and 1.5 volleys per second give 2 x 3 x 1.5 = 9
    // damage per second.
    const double damagePerSecond =
        static_cast<double>(tankParams.ShotAmount()) * WeaponShop::Level(WeaponUpgrade::FirePower) *
        WeaponShop::VolleysPerSecond(WeaponShop::Level(WeaponUpgrade::FireRate));
    const LocalizationManager* texts = LocalizationManager::Instance();
    // A missing manager or a missing line falls back to the English format, which carries the
    // three keys replaced below.
    const std::string* format = texts ? texts->FindLocalizedText(TextLine::AttackPreview) : nullptr;
    // Written into a kept line: a purchase mid-level allocates nothing.
    attackPreviewLine.assign(
        format ? std::string_view(*format)
               : std::string_view("Walls ahead: {0} · {1} damage/s vs {2} health"));
    Replace(attackPreviewLine, "{0}", walls);
    Replace(attackPreviewLine, "{1}", damagePerSecond);
    Replace(attackPreviewLine, "{2}", firstHealth);
    attackPreviewText->SetText(attackPreviewLine);
}

void UpgradePanelController::RefreshUpgrades(bool unlocked) {
    for (WeaponUpgrade upgrade : kAllWeaponUpgrades) {
        const UpgradeRow& row = Row(upgrade);
        const bool pays = WeaponShop::Pays(CurrentPoint(), shop.UpgradePrice(upgrade));
        Show(row.arrowImage, pays);
        // No upgrade can be bought before a shot pattern.
        SetInteractable(row.button, unlocked && pays);
    }
}

void UpgradePanelController::BuyShot(ShotPattern pattern) {
    BaseViewController::PlayButtonSound();
    // Spend checks and takes the price in one step; when it refuses, nothing else changes and the
    // cards stay open for another choice.
    if (!WeaponShop::Spend(shop.ShotPrice(pattern))) {
        return;
    }
    Show(Card(pattern).selectedPanel, true);
    tankParams.SetShotAmount(WeaponShop::BulletsPerVolley(pattern));
    // The pointer is active only if OnShow found the onboarding unseen, so the seen flag is
    // written by the first purchase and left alone later.
    if (shotCardPointerTrans && shotCardPointerTrans->Object().ActiveSelf()) {
        Show(&shotCardPointerTrans->Object(), false);
        PlayerDataHandler::UpdateOnboardingSeen(Onboarding::ShotCard);
    }
    // One pattern per level.
    for (const ShotCard& card : shotCards) {
        SetInteractable(card.button, false);
    }
    RefreshUpgrades(true);
    SetInteractable(attackButton, true);
    RefreshAttackPreview();
}

void UpgradePanelController::BuyUpgrade(WeaponUpgrade upgrade) {
    BaseViewController::PlayButtonSound();
    // The price is taken even at the maximum level, where the level no longer rises.
    if (!WeaponShop::Spend(shop.UpgradePrice(upgrade))) {
        return;
    }
    WeaponShop::Raise(upgrade);
    const UpgradeRow& row = Row(upgrade);
    SetFill(row.levelSlider, WeaponShop::LevelFill(upgrade));
    SetLevel(row.levelText, WeaponShop::Level(upgrade));
    // All rows are refreshed, since paying for one upgrade can put the others out of reach.
    RefreshUpgrades(true);
    RefreshAttackPreview();
}

void UpgradePanelController::OnClickCloseButton() {
    BaseViewController::PlayButtonSound();
    // Speeds come from the level's band and the other values from the upgrades as they stand now;
    // the shot amount is already in the record from BuyShot.
    const TankParamsConfiguration& band = shop.Band();
    tankParams.SetMovementSpeed(band.TankMovementSpeed());
    tankParams.SetSteeringSpeed(band.TankSteeringSpeed());
    tankParams.SetFireRate(WeaponShop::Level(WeaponUpgrade::FireRate));
    tankParams.SetFirePower(WeaponShop::Level(WeaponUpgrade::FirePower));
    tankParams.SetFireDistance(DataManager::CurrentFireDistance());
    if (TankController* tank = TankController::Instance()) {
        tank->OnSetup(tankParams);
    }
    Object().SetActive(false);  // also ends the arrow blinks
}

engine::Routine UpgradePanelController::CRBlinkArrow(engine::Image* arrow) {
    // Out to transparent and back in, for as long as the panel is shown; the next fade starts
    // on the frame the last one is found finished.
    glm::vec4 from = arrow->color;
    glm::vec4 to{from.r, from.g, from.b, 0.0f};
    for (;;) {
        for (float t = 0.0f; t < kArrowFadeSeconds;) {
            // With frames of 0.1 s, t runs 0.1, 0.2, 0.3 and the last ratio is 1.2; the clamp
            // keeps the blend between the two colours.
            t += engine::Time::DeltaTime();
            const float e =
                std::clamp(EasyType::MatchedLerpType(LerpType::EaseOutQuad, t / kArrowFadeSeconds),
                           0.0f, 1.0f);
            arrow->color = from + (to - from) * e;
            // Hands control back once per frame; without it this endless loop would never return.
            co_await engine::NextFrame{};
        }
        std::swap(from, to);
    }
}

}  // namespace Orvanta
