#include "game/sound/GameSounds.h"

#include <array>
#include <atomic>
#include <future>

#include "engine/audio/SongCache.h"
#include "engine/audio/SoundBank.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Threads.h"
#include "game/sound/SoundManager.h"

namespace Orvanta {

namespace {

// Whether anyone will hear the music: only then is it rendered (or loaded from the cache).
std::atomic<bool> gAudible{false};

engine::AudioClipRef Music(const engine::Song& song, const char* name) {
    return gAudible ? engine::SongCache::Get(song, name, engine::Paths::CacheDir())
                    : engine::SongCache::Silent(song, name);
}

struct Clips {
    engine::AudioClipRef musicMenu = Music(engine::SoundBank::MenuSong(), "MenuLoop");
    engine::AudioClipRef button = engine::SoundBank::ButtonClick();
    engine::AudioClipRef collectCoinItem = engine::SoundBank::CoinChime();
    engine::AudioClipRef enableMagnetMode = engine::SoundBank::PowerUpSweep();
    engine::AudioClipRef bulletExplode = engine::SoundBank::ImpactThud();
    engine::AudioClipRef wallExplode = engine::SoundBank::Explosion();
    engine::AudioClipRef playerJumped = engine::SoundBank::Jump();
    engine::AudioClipRef playerFalled = engine::SoundBank::FallWhistle();
    engine::AudioClipRef playerExploded = engine::SoundBank::PopBurst();
    engine::AudioClipRef playerBurned = engine::SoundBank::Crackle();
    engine::AudioClipRef playerFreezed = engine::SoundBank::FrostShimmer();
    engine::AudioClipRef levelCompleted = engine::SoundBank::VictoryFanfare();
    engine::AudioClipRef levelFailed = engine::SoundBank::DefeatCadence();
    engine::AudioClipRef rewarded = engine::SoundBank::CoinShower();
    engine::AudioClipRef tick = engine::SoundBank::Tick();
    engine::AudioClipRef unlock = engine::SoundBank::UnlockChime();
    engine::AudioClipRef tankShot = engine::SoundBank::TankShot();
    std::array<engine::AudioClipRef, SoundManager::kChainSteps> gainPoint =
        Scale(&engine::SoundBank::GainPluck);
    std::array<engine::AudioClipRef, SoundManager::kChainSteps> multiplyPoint =
        Scale(&engine::SoundBank::MultiplySparkle);
    engine::AudioClipRef dividePoint = engine::SoundBank::DivideSigh();
    engine::AudioClipRef reversePoint = engine::SoundBank::ReverseSwoop();

    static std::array<engine::AudioClipRef, SoundManager::kChainSteps> Scale(
        engine::AudioClipRef (*make)(int)) {
        std::array<engine::AudioClipRef, SoundManager::kChainSteps> clips;
        for (int step = 0; step < SoundManager::kChainSteps; ++step) {
            clips[static_cast<std::size_t>(step)] = make(step);
        }
        return clips;
    }
};

// Made once per process, by whichever thread asks first; a thread that asks while another is
// making them waits until they are made. For a device the mono effects get their stereo copy
// now, not at their first play in the middle of a level.
const Clips& Bank() {
    static const Clips clips = [] {
        // Headless, the effects are silence of their length: nobody hears them.
        engine::SoundBank::SetRendered(gAudible);
        Clips made;
        if (gAudible) {
            for (const engine::AudioClipRef* clip :
                 {&made.button, &made.collectCoinItem, &made.enableMagnetMode, &made.bulletExplode,
                  &made.wallExplode, &made.playerJumped, &made.playerFalled, &made.playerExploded,
                  &made.playerBurned, &made.playerFreezed, &made.levelCompleted, &made.levelFailed,
                  &made.rewarded, &made.tick, &made.unlock, &made.tankShot, &made.dividePoint,
                  &made.reversePoint}) {
                (*clip)->StereoSamples();
            }
            for (const auto* scale : {&made.gainPoint, &made.multiplyPoint}) {
                for (const engine::AudioClipRef& clip : *scale) {
                    clip->StereoSamples();
                }
            }
        }
        return made;
    }();
    return clips;
}

std::future<void>& Preparation() {
    static std::future<void> preparation;
    return preparation;
}

}  // namespace

void GameSounds::PrepareInBackground(bool audible) {
    if (!engine::kThreadsAvailable) {
        gAudible = audible;
        return;  // made at load instead, when the first scene asks for them
    }
    std::future<void>& preparation = Preparation();
    if (!preparation.valid()) {
        gAudible = audible;
        // The effects and the menu music first: the first scene wants them.
        preparation = std::async(std::launch::async, [] {
            Bank();
            LevelMusic();
        });
    }
}

void GameSounds::AssignTo(SoundManager& soundManager) {
    const Clips& clips = Bank();
    soundManager.musicMenu = clips.musicMenu;
    soundManager.button = clips.button;
    soundManager.collectCoinItem = clips.collectCoinItem;
    soundManager.enableMagnetMode = clips.enableMagnetMode;
    soundManager.bulletExplode = clips.bulletExplode;
    soundManager.wallExplode = clips.wallExplode;
    soundManager.playerJumped = clips.playerJumped;
    soundManager.playerFalled = clips.playerFalled;
    soundManager.playerExploded = clips.playerExploded;
    soundManager.playerBurned = clips.playerBurned;
    soundManager.playerFreezed = clips.playerFreezed;
    soundManager.levelCompleted = clips.levelCompleted;
    soundManager.levelFailed = clips.levelFailed;
    soundManager.rewarded = clips.rewarded;
    soundManager.tick = clips.tick;
    soundManager.unlock = clips.unlock;
    soundManager.tankShot = clips.tankShot;
    soundManager.gainPoint = clips.gainPoint;
    soundManager.multiplyPoint = clips.multiplyPoint;
    soundManager.dividePoint = clips.dividePoint;
    soundManager.reversePoint = clips.reversePoint;
}

const engine::AudioClipRef& GameSounds::LevelMusic() {
    // Made on first use when nothing prepared it.
    static const engine::AudioClipRef music = Music(engine::SoundBank::LevelSong(), "LevelLoop");
    return music;
}

}  // namespace Orvanta
