/*
 * Drives a level through its states and ties each change to a screen and to the music. Start
 * prepares the data, the band and the track and then begins play after a short delay; from there
 * the character, the tank and the screens call in to pause, revive, lose or complete. State
 * changes go through SetIngameState, which tells the listeners, while screens are requested by
 * delayed routines. The revived flag decides whether a death can still offer a revive and whether
 * PlayingGame starts the music or resumes it.
 */
#include "game/level/run/IngameManager.h"
#include "game/core/MustExist.h"

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Random.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/core/ServicesManager.h"
#include "game/core/SingleInstance.h"
#include "game/core/Utilities.h"
#include "game/economy/CoinManager.h"
#include "game/economy/UpgradePrices.h"
#include "game/level/run/TankSeat.h"
#include "game/level/tank/DataManager.h"
#include "game/save/PlayerDataHandler.h"
#include "game/services/AdManager.h"
#include "game/services/LeaderboardManager.h"
#include "game/sound/SoundManager.h"

namespace Orvanta {

namespace {

constexpr float kMusicFade = 0.5f;
constexpr float kStartDelay = 0.15f;     // from setup to play when the tutorial was seen
constexpr float kContinueDelay = 0.05f;  // from a watched revive advertisement to play
constexpr double kReviveScreenDelay = 1.0;
constexpr double kEndScreenDelay = 0.25;
constexpr double kEndScreenAfterDeathDelay = 1.0;

SoundManager* Sound() {
    return ServicesManager::Get<SoundManager>();
}

// Without an advertisement service the answer is no, so a death then ends the level without an
// offer.
bool RewardedAdReady() {
    AdManager* ads = ServicesManager::Get<AdManager>();
    return ads && ads->IsRewardedAdReady();
}

}  // namespace

void IngameManager::Awake() {
    TakeOverInstance(instance, *this);
    reviveAdToken =
        GameEvents::ReviveAdClosed.Subscribe([this](bool watched) { OnReviveAdClosed(watched); });
}

// The handler captures `this`, so it has to be removed before the object goes.
void IngameManager::OnDestroy() {
    GameEvents::ReviveAdClosed.Unsubscribe(reviveAdToken);
    ReleaseInstance(instance, *this);
}

void IngameManager::OnReviveAdClosed(bool watched) {
    if (ingameState != IngameState::Ingame_Revive) {
        return;
    }
    if (watched) {
        SetContinueGame();
    } else {
        GameOver();
    }
}

// The order matters: the level number picks the band, GenerateLevel draws the track's records, and
// only then can pieces be reserved and platforms placed from them.
void IngameManager::Start() {
    DataManager::ResetDatas();
    if (CoinManager* coins = ServicesManager::Get<CoinManager>()) {
        coins->SetCollectedCoins(0);
    }
    ShowView(ViewType::INGAME_VIEW, 0.0);

    isRevived = false;
    if (MustExist(finishPlatformTrans, "finishPlatformTrans")) {
        finishPlatformTrans->SetActive(false);
    }
    if (tankController) {
        tankController->Object().SetActive(false);
    }
    platformParamsIndex = 0;
    groundColorsIndex = engine::Random::Range(0, static_cast<int32_t>(listGroundColors.size()));
    // A testing level other than 0 replaces the saved one. CompletedLevel checks the same value
    // and then leaves the saved progress alone.
    currentLevel = testingLevel != 0 ? testingLevel : PlayerDataHandler::GetCurrentLevel();
    if (const TankParamsConfiguration* band =
            FindTankParamsConfiguration(listTankParamsConfiguration, currentLevel)) {
        // The priced band is stored separately, so the designer's list keeps its own prices.
        // Without a band the optional stays empty and GetTankParamsConfiguration returns nullptr.
        tankBand = PricedForLevel(*band, currentLevel);
    }

    GenerateLevel();
    ReserveLevelPieces();
    for (int32_t i = 0; i < initialPlatformAmount; ++i) {
        CreateNextPlatform();
    }
    // Before the tutorial was seen, play does not begin here; the level waits for someone else to
    // call PlayingGame.
    if (PlayerDataHandler::IsWatchedTutorial()) {
        Invoke([this] { PlayingGame(); }, kStartDelay);
    }
}

// Setting the same state again raises nothing, though callers still do their screen and music
// steps. The new state is stored first, so a listener that asks for it already sees it.
void IngameManager::SetIngameState(Orvanta::IngameState state) {
    if (ingameState == state) {
        return;
    }
    ingameState = state;
    IngameStateChanged.Raise(state);
}

void IngameManager::ShowView(ViewType viewType, double delay) {
    StartRoutine(CRShowView(viewType, delay));
}

// The state is not read again after the wait.
engine::Routine IngameManager::CRShowView(ViewType viewType, double delay) {
    co_await engine::WaitSeconds{delay};
    GameEvents::ViewRequested.Raise(viewType);
}

void IngameManager::PlayingGame() {
    SetIngameState(IngameState::Ingame_Playing);
    SoundManager* sound = Sound();
    // A first start plays the track from its beginning. After a revive the music was only paused,
    // so it is resumed, and the game screen has to be asked for again in place of the revive
    // screen.
    if (!isRevived) {
        if (sound) {
            sound->PlayMusic(backgroundMusic, kMusicFade);
        }
        return;
    }
    ShowView(ViewType::INGAME_VIEW, 0.0);
    if (sound) {
        sound->ResumeMusic(kMusicFade);
    }
}

void IngameManager::PauseGame() {
    SetIngameState(IngameState::Ingame_Pause);
    if (SoundManager* sound = Sound()) {
        sound->PauseMusic(kMusicFade);
    }
}

void IngameManager::UnpauseGame() {
    SetIngameState(IngameState::Ingame_Playing);
    if (SoundManager* sound = Sound()) {
        sound->ResumeMusic(kMusicFade);
    }
}

void IngameManager::Revive() {
    SetIngameState(IngameState::Ingame_Revive);
    ShowView(ViewType::REVIVE_VIEW, kReviveScreenDelay);
    if (SoundManager* sound = Sound()) {
        sound->PauseMusic(kMusicFade);
    }
}

void IngameManager::GameOver() {
    EndLost(kEndScreenDelay);
}

// The flag is set only once an advertisement was watched, so a second death in the same level goes
// straight to the lost screen.
void IngameManager::HandlePlayerDied() {
    if (!isRevived && RewardedAdReady()) {
        Revive();
        return;
    }
    EndLost(kEndScreenAfterDeathDelay);
}

void IngameManager::EndLost(double screenDelay) {
    SetIngameState(IngameState::Ingame_GameOver);
    ShowView(ViewType::ENDGAME_VIEW, screenDelay);
    if (SoundManager* sound = Sound()) {
        sound->StopMusic(kMusicFade);
        sound->PlaySound(sound->LevelFailed());
    }
}

// The flag must be set before PlayingGame runs, as it chooses the resuming path there. Until the
// delay is over the state stays Ingame_Revive.
void IngameManager::SetContinueGame() {
    isRevived = true;
    Invoke([this] { PlayingGame(); }, kContinueDelay);
}

void IngameManager::CompletedLevel() {
    SetIngameState(IngameState::Ingame_CompleteLevel);
    ShowView(ViewType::ENDGAME_VIEW, kEndScreenAfterDeathDelay);
    if (SoundManager* sound = Sound()) {
        sound->StopMusic(kMusicFade);
        sound->PlaySound(sound->LevelCompleted());
    }
    for (engine::ParticleSystem* confetti : confettiEffects) {
        if (confetti) {
            confetti->Play();
        }
    }
    // Leaves before both the saved level and the leaderboard, so a testing level changes neither.
    if (testingLevel != 0) {
        return;
    }
    // Raised from the stored level, not from CurrentLevel.
    PlayerDataHandler::UpdateCurrentLevel(
        Utilities::SaturatingAdd(PlayerDataHandler::GetCurrentLevel(), 1));
    // The new level is stored before the leaderboard is called, and a player without a name is not
    // sent.
    if (!PlayerDataHandler::GetUserName().empty()) {
        if (LeaderboardManager* leaderboard = ServicesManager::Get<LeaderboardManager>()) {
            leaderboard->SetPlayerLeaderboardData();
        }
    }
}

// Points into this component's own copy, so the pointer must not be kept longer than the level's
// controller.
const TankParamsConfiguration* IngameManager::GetTankParamsConfiguration() const {
    return tankBand ? &*tankBand : nullptr;
}

}  // namespace Orvanta
