#pragma once
// The autoplay bot: plays levels the way a person does, through the pointer alone. It closes
// the first-time tutorial with the panel's own button, then steers the character on every arc
// towards the best tile of the platform ahead (points and multipliers before traps, never an
// obstacle or a hole while another tile can be reached), reading the scene as a player reads
// the screen. Once the character sits in the tank it hands the tank phase to AutoplayTank.
// When a death offers a revive it presses the revive button and closes the advertisement once
// it has run. A level ends when the tank reaches the finish ("completed") or the level is lost
// ("failed"); a level still running after kMaxFramesPerLevel frames ends the run ("timeout",
// exit status 3). Deaths and landings are read from the character's own events. Around the
// levels it presses the real buttons (AutoplayScreens): play on the home screen, then on each
// end screen the claim and next level (or replay); after the last level's claim it writes its
// report and ends the game (exit status 1 when the report cannot be written). On the way it
// claims a due daily reward and, after a won level, buys the cheapest figure the wallet pays
// (AutoplayMenus); given a player name, it visits the leaderboard once, from home after its
// first won level (AutoplayLeaderboard).
//
// It lives on its own object that survives scene loads; main() makes it before the first
// scene. Its work is done at the end of each frame, so the events it queues are what the next
// frame's input shows.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/bot/AutoplayFinger.h"
#include "game/bot/AutoplayLeaderboard.h"
#include "game/bot/AutoplayMenus.h"
#include "game/bot/AutoplayScreens.h"
#include "game/bot/AutoplayTank.h"
#include "game/bot/BotProfile.h"
#include "game/bot/RunReport.h"
#include "game/core/CustomType.h"

namespace Orvanta {

class IngameManager;

class Autoplay : public engine::Component {
public:
    /// Frames at the start of each level that do not count towards the per-frame allocations:
    /// the pools fill and the first landings make their first effects.
    static constexpr int64_t kWarmupFrames = 300;
    /// A level still running after this many frames ends the run as a timeout (the setting
    /// AUTOPLAY_MAX_FRAMES changes it).
    static constexpr int64_t kMaxFramesPerLevel = 60 * 60 * 5;
    /// The exit status of a run that ended in a timeout.
    static constexpr int kTimeoutStatus = 3;

    // Set by main() before the first frame.
    int32_t levels = 1;      // levels to play in a row
    int32_t firstLevel = 0;  // played as the testing level (then +1 each); 0 = the saved one
    std::string reportPath;  // where the report goes; empty = no file
    const BotProfile* profile = &DefaultBotProfile();  // the kind of player it is
    std::string playerName;  // chosen on the leaderboard after the first won level; empty = none

    /// Every level asked for has ended (and the report is written).
    bool Finished() const { return finished; }
    const RunReport& Report() const { return report; }
    /// Completes the report with the saved state and the frame costs, and writes it when a path
    /// is set; false (one line logged) when it cannot be written. main() calls it itself when
    /// the loop ended before the last level did.
    bool WriteReport();

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    enum class Phase : int { Menus, Level, EndScreen };

    /// Home and loading: presses play, and takes up the level once its scene is built.
    void WorkMenus();
    void PlayLevel();
    /// Claims the coins, then presses next level or replay, or home for the leaderboard's
    /// visit (or ends the run).
    void WorkEndScreen();
    void BeginLevel(const IngameManager& ingame);
    void EndLevel(LevelResult result, bool reachedTank);
    void PressTutorialButton();
    /// On the revive screen: presses its revive button.
    void PressReviveButton();
    /// Whether the advertising start-up is over and a rewarded advertisement was asked for.
    static bool AdvertisingSettled();
    /// While an advertisement covers the screen: presses its close control once it has run.
    void CloseAdvertisement();
    void Steer();
    /// The x of the best tile at depth `landingZ` that the character can reach from `x` by
    /// `reach`; `x` itself when there is no tile there.
    float ChooseTargetX(float landingZ, float x, float reach) const;
    /// A profile that hesitates: decides how the arc landing at `landingZ` is played when it
    /// begins, and whether the finger is still waiting. Sets `targetX` once it has decided.
    bool Hesitate(float landingZ, float x, float reach, float& targetX);
    /// The x of a random tile without an obstacle at `landingZ`; nullopt when there is none.
    std::optional<float> RandomSafeTileX(float landingZ);
    /// The character's events: a death before the tank phase, and a landing.
    void OnPlayerStateChanged(PlayerState state);
    void OnLanded();
    /// Writes the report and ends the game with `status` (1 when the report failed).
    void Finish(int status);
    /// Counts a frame spent on the screens around the levels; past the frame limit of a level
    /// the run ends as a timeout, so a screen that never leads on cannot hold the run for good.
    bool WaitedTooLong();
    void MeasureFrame();

    RunReport report;
    LevelReport current;
    Phase phase = Phase::Menus;
    AutoplayScreens screens;
    AutoplayLeaderboard leaderboardVisit;
    AutoplayMenus menus;
    bool toCharacters = false;             // the ended level's end screen leads to the characters
    const IngameManager* level = nullptr;  // the level being played
    const IngameManager* endedLevel = nullptr;  // the last one ended (its scene may still be up)
    bool reported = true;                       // the ended level is in the report
    AutoplayFinger finger;
    std::optional<AutoplayTank> tankBot;  // drives the tank once the character sits in it
    int32_t levelsDone = 0;
    int64_t levelFrames = 0;
    int64_t maxFramesPerLevel = kMaxFramesPerLevel;
    int64_t waitFrames = 0;  // frames on the screens since the last level began
    float startZ = 0.0f;
    float lastZ = 0.0f;
    float zPerFrame = 10.0f / 56.0f;  // the arc's pace, as last seen
    BotDice dice{0};                  // rolled afresh from the seed as each level begins
    // How a hesitating profile plays the current arc (see Hesitate).
    float arcLandingZ = -1.0f;
    float reactionLeft = 0.0f;        // seconds before the finger moves
    bool arcRandom = false;           // this bounce goes for any safe tile
    std::optional<float> arcTargetX;  // the tile picked at random; nullopt = the best one
    float arcMiss = 0.0f;             // world units off the tile's middle
    bool finished = false;
    bool written = false;
    bool writtenOk = true;
    int stateToken = 0;
    int landedToken = 0;
    FrameCostStats frameCosts;
    FrameCostStats frameWorkUs;
    FrameCostStats frameWallUs;  // windowed only: real time between shown frames
    double worstFrameMs = 0.0;   // every frame of the run
    bool homeShown = false;      // the last frame was the home screen's
    uint64_t lastAllocations = 0;
    uint64_t allocationsAfterWarmup = 0;
    int64_t framesAfterWarmup = 0;
};

}  // namespace Orvanta
