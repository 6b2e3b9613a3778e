#include "game/screens/UpgradePanelController.h"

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
constexpr float kLevelBarMaximum = 50.0f;  // fire rate and fire power levels
constexpr float kDistanceBarMaximum = static_cast<float>(DataManager::MaximumFireDistance);

int32_t CurrentPoint() {
    const PlayerController* player = PlayerController::Instance();
    return player ? player->CurrentPoint() : 0;
}

void SpendPoints(int32_t price) {
    if (PlayerController* player = PlayerController::Instance()) {
        player->SetCurrentPoint(player->CurrentPoint() - price);
    }
}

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

float FireRateFill() {
    return static_cast<float>(DataManager::FireRateLevel()) / kLevelBarMaximum;
}
float FirePowerFill() {
    return static_cast<float>(DataManager::FirePowerLevel()) / kLevelBarMaximum;
}
// The distance bar shows the fire distance against its maximum.
float FireDistanceFill() {
    return static_cast<float>(DataManager::CurrentFireDistance()) / kDistanceBarMaximum;
}

// Volleys a second at fire rate `rate` as the tank really fires them at 60 frames a second:
// a volley waits for the first frame at which 1 / rate seconds have gathered.
double VolleysPerSecond(int32_t rate) {
    if (rate < 1) {
        return 0.0;
    }
    constexpr float kFrameSeconds = 1.0f / 60.0f;
    const float interval = 1.0f / static_cast<float>(rate);
    int32_t frames = 0;
    for (float gathered = 0.0f; gathered < interval; gathered += kFrameSeconds) {
        ++frames;
    }
    return 60.0 / frames;
}

// `value` (to one decimal, written without a trailing ".0") in place of `key` in `text`.
void Replace(std::string& text, std::string_view key, double value) {
    char digits[32];
    const double rounded = std::round(value * 10.0) / 10.0;
    const char* end = engine::ToChars(digits, digits + sizeof digits, rounded).ptr;
    const std::string_view shown(digits, static_cast<std::size_t>(end - digits));
    if (const std::size_t at = text.find(key); at != std::string::npos) {
        text.replace(at, key.size(), shown);
    }
}

}  // namespace

bool UpgradePanelController::Affordable(int32_t price) {
    return CurrentPoint() >= price;
}

int32_t UpgradePanelController::SingleShotPrice() const {
    return singleShotFree ? 0 : tankParamsConfig.PointToUpgradeSingleShot();
}
int32_t UpgradePanelController::DoubleShotPrice() const {
    return tankParamsConfig.PointToUpgradeDoubleShot();
}
int32_t UpgradePanelController::TripleShotPrice() const {
    return tankParamsConfig.PointToUpgradeTripleShot();
}

void UpgradePanelController::Start() {
    SetInteractable(upgradeFireRateButton, false);
    SetInteractable(upgradeFirePowerButton, false);
    SetInteractable(upgradeFireDistanceButton, false);
    SetInteractable(attackButton, false);
}

void UpgradePanelController::Update() {
    SetNumber(currentPointsText, CurrentPoint());
    if (shotCardPointerTrans && shotCardPointerTrans->Object().ActiveSelf()) {
        pointerPhase += engine::Time::DeltaTime();
        const float pulse =
            std::sin(2.0f * std::numbers::pi_v<float> * pointerPhase / kPointerPulseSeconds);
        shotCardPointerTrans->SetScale(glm::vec3(1.0f + 0.18f * pulse));
    }
}

void UpgradePanelController::OnShow() {
    const IngameManager* ingame = IngameManager::Instance();
    const TankParamsConfiguration* band = ingame ? ingame->GetTankParamsConfiguration() : nullptr;
    tankParamsConfig = band ? *band : TankParamsConfiguration{};
    tankParams.SetShotAmount(0);

    Show(singleShotSelectedPanel, false);
    Show(doubleShotSelectedPanel, false);
    Show(tripleShotSelectedPanel, false);
    SetInteractable(attackButton, false);
    if (shotCardPointerTrans) {
        pointerPhase = 0.0f;
        Show(&shotCardPointerTrans->Object(),
             PlayerDataHandler::HasData() &&
                 !PlayerDataHandler::IsOnboardingSeen(Onboarding::ShotCard));
    }

    // A run that leaves too few points for any shot pattern must not strand the player in
    // front of the walls: the single shot is then free, so the attack can always start.
    singleShotFree = !Affordable(tankParamsConfig.PointToUpgradeSingleShot()) &&
                     !Affordable(DoubleShotPrice()) && !Affordable(TripleShotPrice());
    SetInteractable(singleShotPanelButton, singleShotFree || Affordable(SingleShotPrice()));
    SetInteractable(doubleShotPanelButton, Affordable(DoubleShotPrice()));
    SetInteractable(tripleShotPanelButton, Affordable(TripleShotPrice()));
    SetNumber(singleShotPointText, SingleShotPrice());
    SetNumber(doubleShotPointText, DoubleShotPrice());
    SetNumber(tripleShotPointText, TripleShotPrice());

    RefreshUpgrades(false);
    SetFill(fireRateLevelSlider, FireRateFill());
    SetFill(firePowerLevelSlider, FirePowerFill());
    SetFill(fireDistanceLevelSlider, FireDistanceFill());
    SetLevel(fireRateLevelText, DataManager::FireRateLevel());
    SetLevel(firePowerLevelText, DataManager::FirePowerLevel());
    SetLevel(fireDistanceLevelText, DataManager::FireDistanceLevel());
    SetNumber(fireRatePointText, tankParamsConfig.PointToUpgradeFireRate());
    SetNumber(firePowerPointText, tankParamsConfig.PointToUpgradeFirePower());
    SetNumber(fireDistancePointText, tankParamsConfig.PointToUpgradeFireDistance());

    for (engine::Image* arrow : {fireRateArrowImage, firePowerArrowImage, fireDistanceArrowImage}) {
        if (arrow) {
            StartRoutine(CRBlinkArrow(arrow));
        }
    }
    RefreshAttackPreview();
}

void UpgradePanelController::RefreshAttackPreview() {
    if (!attackPreviewText) {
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
            firstHealth = walls == 0 ? wall.WallHealthAmount() : firstHealth;
            ++walls;
        }
    }
    const double damagePerSecond = static_cast<double>(tankParams.ShotAmount()) *
                                   DataManager::CurrentFirePower() *
                                   VolleysPerSecond(DataManager::CurrentFireRate());
    const LocalizationManager* texts = LocalizationManager::Instance();
    const std::string* format = texts ? texts->FindLocalizedText(TextLine::AttackPreview) : nullptr;
    // Written into a kept line: a purchase mid-level allocates nothing.
    attackPreviewLine.reserve(kAttackPreviewRoom);
    attackPreviewLine.assign(
        format ? std::string_view(*format)
               : std::string_view("Walls ahead: {0} · {1} damage/s vs {2} health"));
    Replace(attackPreviewLine, "{0}", walls);
    Replace(attackPreviewLine, "{1}", damagePerSecond);
    Replace(attackPreviewLine, "{2}", firstHealth);
    attackPreviewText->SetText(attackPreviewLine);
}

void UpgradePanelController::RefreshUpgrades(bool unlocked) {
    const bool rate = Affordable(tankParamsConfig.PointToUpgradeFireRate());
    const bool power = Affordable(tankParamsConfig.PointToUpgradeFirePower());
    const bool distance = Affordable(tankParamsConfig.PointToUpgradeFireDistance());
    Show(fireRateArrowImage, rate);
    Show(firePowerArrowImage, power);
    Show(fireDistanceArrowImage, distance);
    // No upgrade can be bought before a shot pattern.
    SetInteractable(upgradeFireRateButton, unlocked && rate);
    SetInteractable(upgradeFirePowerButton, unlocked && power);
    SetInteractable(upgradeFireDistanceButton, unlocked && distance);
}

void UpgradePanelController::BuyShot(engine::SceneObject* selectedPanel, int32_t price,
                                     int32_t shotAmount) {
    BaseViewController::PlayButtonSound();
    Show(selectedPanel, true);
    SpendPoints(price);
    tankParams.SetShotAmount(shotAmount);
    if (shotCardPointerTrans && shotCardPointerTrans->Object().ActiveSelf()) {
        Show(&shotCardPointerTrans->Object(), false);
        PlayerDataHandler::UpdateOnboardingSeen(Onboarding::ShotCard);
    }
    // One pattern per level.
    SetInteractable(singleShotPanelButton, false);
    SetInteractable(doubleShotPanelButton, false);
    SetInteractable(tripleShotPanelButton, false);
    RefreshUpgrades(true);
    SetInteractable(attackButton, true);
    RefreshAttackPreview();
}

void UpgradePanelController::OnClickSingleShotButton() {
    BuyShot(singleShotSelectedPanel, SingleShotPrice(), 1);
}
void UpgradePanelController::OnClickDoubleShotButton() {
    BuyShot(doubleShotSelectedPanel, DoubleShotPrice(), 2);
}
void UpgradePanelController::OnClickTripleShotButton() {
    BuyShot(tripleShotSelectedPanel, TripleShotPrice(), 3);
}

void UpgradePanelController::BuyUpgrade(int32_t price, void (*upgrade)(), engine::Image* slider,
                                        engine::Text* levelText, int32_t (*level)(),
                                        float (*fill)()) {
    BaseViewController::PlayButtonSound();
    // The price is taken even at the maximum level, where the level no longer rises.
    SpendPoints(price);
    upgrade();
    SetFill(slider, fill());
    SetLevel(levelText, level());
    RefreshUpgrades(true);
    RefreshAttackPreview();
}

void UpgradePanelController::OnClickUpgradeFireRateButton() {
    BuyUpgrade(tankParamsConfig.PointToUpgradeFireRate(), &DataManager::UpgradeFireRateLevel,
               fireRateLevelSlider, fireRateLevelText, &DataManager::FireRateLevel, &FireRateFill);
}
void UpgradePanelController::OnClickUpgradeFirePowerButton() {
    BuyUpgrade(tankParamsConfig.PointToUpgradeFirePower(), &DataManager::UpgradeFirePowerLevel,
               firePowerLevelSlider, firePowerLevelText, &DataManager::FirePowerLevel,
               &FirePowerFill);
}
void UpgradePanelController::OnClickUpgradeFireDistanceButton() {
    BuyUpgrade(tankParamsConfig.PointToUpgradeFireDistance(),
               &DataManager::UpgradeFireDistanceLevel, fireDistanceLevelSlider,
               fireDistanceLevelText, &DataManager::FireDistanceLevel, &FireDistanceFill);
}

void UpgradePanelController::OnClickCloseButton() {
    BaseViewController::PlayButtonSound();
    tankParams.SetMovementSpeed(tankParamsConfig.TankMovementSpeed());
    tankParams.SetSteeringSpeed(tankParamsConfig.TankSteeringSpeed());
    tankParams.SetFireRate(DataManager::FireRateLevel());
    tankParams.SetFirePower(DataManager::FirePowerLevel());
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
            t += engine::Time::DeltaTime();
            const float e =
                std::clamp(EasyType::MatchedLerpType(LerpType::EaseOutQuad, t / kArrowFadeSeconds),
                           0.0f, 1.0f);
            arrow->color = from + (to - from) * e;
            co_await engine::NextFrame{};
        }
        std::swap(from, to);
    }
}

}  // namespace Orvanta
