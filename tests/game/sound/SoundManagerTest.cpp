// The service registry and the sound manager as the game's screens and levels use them: music
// ramps frame by frame, the saved on/off switches, the start routine and the one registry that
// survives every scene change.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "game/core/ServicesManager.h"
#include "game/save/PlayerDataHandler.h"
#include "game/sound/GameSounds.h"
#include "game/sound/SoundManager.h"
#include "tests/support/Harness.h"

using engine::AudioClipRef;
using engine::AudioSource;
using Orvanta::PlayerData;
using Orvanta::PlayerDataHandler;
using Orvanta::ServicesManager;
using Orvanta::SoundManager;
using orvanta_test::Harness;

namespace {

constexpr float kFull = SoundManager::kMusicVolume;

AudioClipRef Clip(const std::string& name, float seconds = 2.0f) {
    engine::Synth synth(seconds);
    synth.Add(
        engine::Tone::Of(engine::Wave::Sine, 330.0f, seconds, {0.01f, 0.0f, 1.0f, 0.0f}, 0.5f),
        0.0f);
    return synth.ToClip(name);
}

// The persistent services object the way every scene builder makes it.
SoundManager& BuildServices(engine::Scene& scene, AudioClipRef musicMenu) {
    engine::Scene::BuildScope scope(scene);
    engine::SceneObject& root = scene.CreateObject("Services");
    auto& registry = root.AddComponent<ServicesManager>();
    auto& sound = root.AddComponent<SoundManager>();
    sound.soundSource = &root.CreateChild("SoundSource").AddComponent<AudioSource>();
    sound.musicSource = &root.CreateChild("MusicSource").AddComponent<AudioSource>();
    sound.musicMenu = std::move(musicMenu);
    registry.soundManager = &sound;
    return sound;
}

class SoundManagerTest : public ::testing::Test {
protected:
    SoundManagerTest() {
        ServicesManager::ResetForTesting();
        PlayerDataHandler::ResetCachesForTesting();
        PlayerDataHandler::SaveData(PlayerData{});
    }
    ~SoundManagerTest() override { ServicesManager::ResetForTesting(); }

    // Services without menu music, past their start routine.
    SoundManager& StartedServices() {
        SoundManager& sound = BuildServices(h.Scene(), nullptr);
        h.Step(2);
        return sound;
    }

    // Started services with the song faded in and playing at full volume.
    SoundManager& SongAtFullVolume() {
        SoundManager& sound = StartedServices();
        sound.PlayMusic(song, 0.5f);
        h.Step(40);
        return sound;
    }

    // The music volume after each of `frames` frames, starting with the value right now.
    std::vector<float> Volumes(const AudioSource& music, int frames) {
        std::vector<float> volumes{music.Volume()};
        for (int i = 0; i < frames; ++i) {
            h.Step();
            volumes.push_back(music.Volume());
        }
        return volumes;
    }

    Harness h;
    const AudioClipRef song = Clip("song");
};

// Index of the first exact full volume; every value before it rises towards it, every value
// after it stays there.
std::size_t ExpectRampUpToFull(const std::vector<float>& volumes) {
    std::size_t full = 0;
    while (full < volumes.size() && volumes[full] != kFull) {
        EXPECT_LT(volumes[full], kFull);
        if (full > 0) {
            EXPECT_NEAR(volumes[full] - volumes[full - 1], kFull / 30.0f, 1e-4f) << full;
        }
        ++full;
    }
    for (std::size_t i = full; i < volumes.size(); ++i) {
        EXPECT_EQ(volumes[i], kFull) << i;
    }
    return full;
}

}  // namespace

TEST_F(SoundManagerTest, FadeInRisesEveryFrameAndEndsExactlyAtMusicVolume) {
    SoundManager& sound = StartedServices();
    AudioSource& music = *sound.musicSource;
    sound.PlayMusic(song, 0.5f);
    EXPECT_EQ(music.Clip(), song);
    EXPECT_TRUE(music.Loop());
    EXPECT_TRUE(music.IsPlaying());

    // The first step runs inside the call: one frame's worth already.
    const auto volumes = Volumes(music, 40);
    EXPECT_NEAR(volumes[0], kFull / 30.0f, 1e-5f);
    const std::size_t full = ExpectRampUpToFull(volumes);
    EXPECT_GE(full, 29u);  // 0.5 s is 30 frames
    EXPECT_LE(full, 30u);

    // The ramp has ended: it no longer writes the volume.
    music.SetVolume(0.1f);
    h.Step(3);
    EXPECT_EQ(music.Volume(), 0.1f);

    // A ramp time of zero or less takes no step: the music plays at volume 0.
    for (float time : {0.0f, -1.0f}) {
        sound.PlayMusic(song, time);
        h.Step(5);
        EXPECT_TRUE(music.IsPlaying()) << time;
        EXPECT_EQ(music.Volume(), 0.0f) << time;
    }
}

TEST_F(SoundManagerTest, PauseRestoresTheVolumeAndResumeFadesInFromSilence) {
    SoundManager& sound = SongAtFullVolume();
    AudioSource& music = *sound.musicSource;

    sound.PauseMusic(0.5f);
    const auto down = Volumes(music, 29);
    for (std::size_t i = 1; i < down.size(); ++i) {
        EXPECT_LT(down[i], down[i - 1]) << i;
    }
    EXPECT_TRUE(music.IsPlaying());  // paused only once the fade is over
    h.Step(2);
    EXPECT_TRUE(music.IsPaused());
    EXPECT_EQ(music.Volume(), kFull);
    const float heldAt = music.Time();
    h.Step(10);
    EXPECT_EQ(music.Time(), heldAt);

    sound.ResumeMusic(0.5f);
    EXPECT_TRUE(music.IsPlaying());
    const auto up = Volumes(music, 40);
    EXPECT_NEAR(up[0], kFull / 30.0f, 1e-5f);  // from 0, one step in
    ExpectRampUpToFull(up);
    EXPECT_GT(music.Time(), heldAt);
}

TEST_F(SoundManagerTest, StopFadesOutThenStops) {
    SoundManager& sound = SongAtFullVolume();
    AudioSource& music = *sound.musicSource;

    sound.StopMusic(0.5f);
    const auto down = Volumes(music, 30);
    EXPECT_NEAR(down[0], kFull * 29.0f / 30.0f, 1e-5f);
    EXPECT_NEAR(down.back(), 0.0f, 1e-6f);
    h.Step(2);
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_FALSE(music.IsPaused());
    EXPECT_EQ(music.Clip(), song);

    // No fade time: stopped at once.
    sound.PlayMusic(song, 0.5f);
    sound.StopMusic(0.0f);
    EXPECT_FALSE(music.IsPlaying());
}

TEST_F(SoundManagerTest, RampsStartedTogetherBothRunToTheirEnd) {
    SoundManager& sound = StartedServices();
    AudioSource& music = *sound.musicSource;
    sound.PlayMusic(song, 1.0f);
    h.Step(15);
    sound.StopMusic(0.5f);
    h.Step(32);
    EXPECT_FALSE(music.IsPlaying());
    // The fade-in was not cancelled by the fade-out: it goes on writing until its own end.
    const float afterStop = music.Volume();
    h.Step(20);
    EXPECT_GT(music.Volume(), afterStop);
    EXPECT_EQ(music.Volume(), kFull);
}

TEST_F(SoundManagerTest, TogglesAreStoredAndActThroughTheMuteFlags) {
    SoundManager& sound = StartedServices();
    sound.PlayMusic(song, 0.5f);
    struct Case {
        const char* name;
        void (SoundManager::*toggle)();
        bool (*isOff)();
        AudioSource* source;
    };
    for (const Case& c : {Case{"sound", &SoundManager::ToggleSound, &PlayerDataHandler::IsSoundOff,
                               sound.soundSource},
                          Case{"music", &SoundManager::ToggleMusic, &PlayerDataHandler::IsMusicOff,
                               sound.musicSource}}) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.source->Mute());
        (sound.*c.toggle)();
        EXPECT_TRUE(c.isOff());
        EXPECT_TRUE(c.source->Mute());
        (sound.*c.toggle)();
        EXPECT_FALSE(c.isOff());
        EXPECT_FALSE(c.source->Mute());
    }
    // Muting the music only silences it; it goes on playing.
    sound.ToggleMusic();
    EXPECT_TRUE(sound.musicSource->IsPlaying());
}

TEST_F(SoundManagerTest, PlayMusicWithMusicOffLeavesTheSourceAsItWas) {
    SoundManager& sound = StartedServices();
    AudioSource& music = *sound.musicSource;
    PlayerDataHandler::UpdateMusicState(true);
    sound.PlayMusic(song, 0.5f);
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_EQ(music.Clip(), nullptr);

    PlayerDataHandler::UpdateMusicState(false);
    sound.PlayMusic(song, 0.5f);
    sound.StopMusic(0.0f);
    sound.ToggleMusic();  // off
    sound.PlayMusic(Clip("other"), 0.5f);
    EXPECT_EQ(music.Clip(), song);
    EXPECT_FALSE(music.IsPlaying());

    // Switching music back on unmutes, but the music returns only with the next PlayMusic.
    sound.ToggleMusic();
    h.Step(5);
    EXPECT_FALSE(music.Mute());
    EXPECT_FALSE(music.IsPlaying());
}

TEST_F(SoundManagerTest, PlaySoundOverlapsEffectsAndLeavesTheMusicAlone) {
    SoundManager& sound = StartedServices();
    sound.PlayMusic(song, 0.5f);
    const AudioClipRef coin = Clip("coin", 0.3f);
    const AudioClipRef button = Clip("button", 0.1f);
    sound.PlaySound(coin);
    sound.PlaySound(button);
    sound.PlaySound(coin);
    EXPECT_EQ(sound.soundSource->PlayingOneShots(),
              (std::vector<AudioClipRef>{coin, button, coin}));
    EXPECT_TRUE(sound.musicSource->IsPlaying());
    EXPECT_TRUE(sound.musicSource->PlayingOneShots().empty());
}

TEST(SoundManagerStartTest, AppliesTheSavedSwitchesAndStartsTheMenuMusic) {
    struct Case {
        const char* name;
        bool withMenu;
        int32_t soundState;
        int32_t musicState;
    };
    for (const Case& c : {Case{"menu music", true, 1, 1}, Case{"both off", true, 0, 0},
                          Case{"no menu music", false, 0, 1}}) {
        SCOPED_TRACE(c.name);
        Harness local;
        ServicesManager::ResetForTesting();
        PlayerDataHandler::ResetCachesForTesting();
        PlayerData data;
        data.SoundState = c.soundState;
        data.MusicState = c.musicState;
        PlayerDataHandler::SaveData(data);

        const AudioClipRef menu = Clip("menu");
        SoundManager& sound = BuildServices(local.Scene(), c.withMenu ? menu : nullptr);
        sound.soundSource->SetMute(c.soundState != 0);  // the opposite of what is stored
        sound.musicSource->SetMute(c.musicState != 0);

        local.Step();  // Start: the routine waits one frame
        EXPECT_EQ(sound.soundSource->Mute(), c.soundState != 0);
        EXPECT_FALSE(sound.musicSource->IsPlaying());

        local.Step();
        EXPECT_EQ(sound.soundSource->Mute(), c.soundState == 0);
        EXPECT_EQ(sound.musicSource->Mute(), c.musicState == 0);
        const bool plays = c.withMenu && c.musicState != 0;
        EXPECT_EQ(sound.musicSource->IsPlaying(), plays);
        EXPECT_EQ(sound.musicSource->Clip(), plays ? menu : nullptr);
        if (plays) {
            EXPECT_TRUE(sound.musicSource->Loop());
            EXPECT_NEAR(sound.musicSource->Volume(), kFull / 30.0f, 1e-5f);
        }
        // The line is logged whenever there is menu music to start, even with music off.
        const auto& lines = local.LogLines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "info: Reproduciendo musica menu"),
                  c.withMenu ? 1 : 0);
        ServicesManager::ResetForTesting();
    }
}

// What the rest of a scene sees when it wakes up after the services object was built.
class RegistryProbe : public engine::Component {
public:
    void Awake() override {
        soundManagers = Object().GetScene().FindObjectsOfType<SoundManager>().size();
    }
    std::size_t soundManagers = 0;
};

TEST_F(SoundManagerTest, RegistryOfALaterSceneRemovesItself) {
    const AudioClipRef menu = Clip("menu", 5.0f);
    for (const char* name : {"First", "Second"}) {
        engine::SceneManager::Register(name, [name, menu](engine::Scene& scene) {
            BuildServices(scene, menu);
            scene.CreateObject(std::string(name) + "-thing").AddComponent<RegistryProbe>();
        });
    }
    engine::SceneManager::LoadScene("First");
    h.Step(3);
    ServicesManager* registry = ServicesManager::Instance();
    ASSERT_NE(registry, nullptr);
    SoundManager* sound = registry->SoundManager();
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->musicSource->IsPlaying());

    engine::SceneManager::LoadScene("Second");
    h.Step(5);
    // The copy was gone before anything else in the new scene woke up.
    ASSERT_NE(h.Scene().Find("Second-thing"), nullptr);
    EXPECT_EQ(h.Scene().Find("Second-thing")->GetComponent<RegistryProbe>()->soundManagers, 1u);
    EXPECT_EQ(h.Scene().Find("First-thing"), nullptr);
    EXPECT_EQ(ServicesManager::Instance(), registry);
    EXPECT_EQ(registry->SoundManager(), sound);
    EXPECT_EQ(h.Scene().FindObjectsOfType<ServicesManager>(true).size(), 1u);
    EXPECT_EQ(h.Scene().FindObjectsOfType<SoundManager>(true).size(), 1u);
    EXPECT_EQ(h.Scene().FindObjectsOfType<AudioSource>(true).size(), 2u);
    // The copy's sound manager never started: the menu music was started once and plays on.
    const auto& lines = h.LogLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "info: Reproduciendo musica menu"), 1);
    EXPECT_NEAR(sound->musicSource->Time(), 6.0f / 60.0f, 1e-4f);  // started in frame 2
}

TEST(GameSoundsTest, FillEverySlotWithItsOwnClip) {
    Harness h;
    auto& sound = h.Scene().CreateObject("Services").AddComponent<SoundManager>();
    Orvanta::GameSounds::AssignTo(sound);
    const std::vector<AudioClipRef> clips = {sound.MusicMenu(),
                                             sound.Button(),
                                             sound.CollectCoinItem(),
                                             sound.EnableMagnetMode(),
                                             sound.BulletExplode(),
                                             sound.WallExplode(),
                                             sound.PlayerJumped(),
                                             sound.PlayerFalled(),
                                             sound.PlayerExploded(),
                                             sound.PlayerBurned(),
                                             sound.PlayerFreezed(),
                                             sound.LevelCompleted(),
                                             sound.LevelFailed(),
                                             sound.Rewarded(),
                                             sound.Tick(),
                                             sound.Unlock(),
                                             Orvanta::GameSounds::LevelMusic()};
    std::set<std::string> names;
    for (const AudioClipRef& clip : clips) {
        ASSERT_NE(clip, nullptr);
        names.insert(clip->Name());
    }
    EXPECT_EQ(names.size(), clips.size());
    // Music loops; effects are short.
    for (const AudioClipRef& music : {sound.MusicMenu(), Orvanta::GameSounds::LevelMusic()}) {
        EXPECT_EQ(music->Channels(), 2);
        EXPECT_GE(music->Length(), 8.0f);
    }
    EXPECT_LT(sound.Button()->Length(), 0.1f);
    // A second scene gets the very same clips, not a new render.
    auto& again = h.Scene().CreateObject("Again").AddComponent<SoundManager>();
    Orvanta::GameSounds::AssignTo(again);
    EXPECT_EQ(again.Unlock(), sound.Unlock());
}

// The run's own sounds: a chain of gains climbs a step per gain, ÷, Reverse or a pause starts it
// again, and a fast gun still sounds only so often.
TEST_F(SoundManagerTest, GainsInARowClimbAndALossOrAPauseStartsTheChainAgain) {
    SoundManager& sound = StartedServices();
    for (int step = 0; step < SoundManager::kChainSteps; ++step) {
        sound.gainPoint[static_cast<std::size_t>(step)] = Clip("gain" + std::to_string(step), 0.1f);
        sound.multiplyPoint[static_cast<std::size_t>(step)] =
            Clip("times" + std::to_string(step), 0.1f);
    }
    sound.dividePoint = Clip("divide", 0.1f);
    sound.reversePoint = Clip("reverse", 0.1f);
    using Orvanta::PointChange;
    // One landing a second; the one-shot each landing started is the newest sounding.
    std::vector<std::string> heard;
    const auto land = [&](PointChange change, double wait = 1.0) {
        sound.PlayPointChange(change);
        heard.push_back(sound.soundSource->PlayingOneShots().back()->Name());
        h.StepSeconds(wait);
    };
    for (int i = 0; i < 3; ++i) {
        land(PointChange::Gain);
    }
    land(PointChange::Multiply);
    land(PointChange::Divide);
    land(PointChange::Gain);
    land(PointChange::Multiply, 2.0);  // a landing that gained nothing lies between
    land(PointChange::Gain);
    land(PointChange::Reverse);
    land(PointChange::Gain);
    EXPECT_EQ(heard, (std::vector<std::string>{"gain0", "gain1", "gain2", "times3", "divide",
                                               "gain0", "times1", "gain0", "reverse", "gain0"}));
    for (int i = 0; i < 2 * SoundManager::kChainSteps; ++i) {
        land(PointChange::Gain);
    }
    EXPECT_EQ(heard.back(), "gain" + std::to_string(SoundManager::kChainSteps - 1))
        << "a long chain stays on the top step";
}

TEST_F(SoundManagerTest, TheShotSoundsAtMostOnceInItsGapHoweverFastTheTankFires) {
    SoundManager& sound = StartedServices();
    sound.PlayShot();  // no clip: nothing, and no failure
    EXPECT_TRUE(sound.soundSource->PlayingOneShots().empty());
    sound.tankShot = Clip("shot", 2.0f);  // still sounding at the end
    int shots = 0;
    for (int frame = 0; frame < 60; ++frame) {
        for (int volley = 0; volley < 3; ++volley) {  // a rate far above the frame rate
            sound.PlayShot();
        }
        h.Step();
    }
    for (const AudioClipRef& clip : sound.soundSource->PlayingOneShots()) {
        shots += clip == sound.tankShot ? 1 : 0;
    }
    // A second of frames at 60 a second, one shot every fourth frame (0.06 s is 3.6 frames).
    EXPECT_EQ(shots, 15);
}
