#pragma once
// Puts the current language's text of one key on a label each time the label is enabled (when
// its screen is shown). The label is the UI Text on the same object, else its 3D TextLabel3D.

#include <cstdint>

#include "engine/scene/Component.h"

class LocalizedText : public engine::Component {
public:
    /// Designer-set: the line of the language file whose text the label shows.
    int32_t lineNumber = 0;

    /// Sets the label's text from the manager; leaves it alone while there is no manager.
    void UpdateText();

    void OnEnable() override;
};

/// The keys of data/lang/<code>.txt: key n is line n of every language file.
namespace TextLine {
inline constexpr int32_t Play = 1;
inline constexpr int32_t Settings = 2;
inline constexpr int32_t Sound = 3;
inline constexpr int32_t Music = 4;
inline constexpr int32_t Share = 5;
inline constexpr int32_t RateUs = 6;
inline constexpr int32_t RemoveAds = 7;
inline constexpr int32_t DailyReward = 8;
inline constexpr int32_t Day = 9;
inline constexpr int32_t Claim = 10;
inline constexpr int32_t FreeCoins = 11;
inline constexpr int32_t NextRewardIn = 12;
inline constexpr int32_t Characters = 13;
inline constexpr int32_t Unlock = 14;
inline constexpr int32_t Select = 15;
inline constexpr int32_t Selected = 16;
inline constexpr int32_t Level = 17;
inline constexpr int32_t LevelCompleted = 18;
inline constexpr int32_t LevelFailed = 19;
inline constexpr int32_t NextLevel = 20;
inline constexpr int32_t Replay = 21;
inline constexpr int32_t Home = 22;
inline constexpr int32_t DoubleCoins = 23;
inline constexpr int32_t Coins = 24;
inline constexpr int32_t Revive = 25;
inline constexpr int32_t WatchVideoToContinue = 26;
inline constexpr int32_t TapToContinue = 27;
inline constexpr int32_t NoThanks = 28;
inline constexpr int32_t Loading = 29;
inline constexpr int32_t Leaderboard = 30;
inline constexpr int32_t UserName = 31;
inline constexpr int32_t EnterUserName = 32;
inline constexpr int32_t Confirm = 33;
inline constexpr int32_t ServicesUnavailable = 34;
inline constexpr int32_t TutorialSteer = 35;
inline constexpr int32_t GotIt = 36;
inline constexpr int32_t Paused = 37;
inline constexpr int32_t Resume = 38;
inline constexpr int32_t SingleShot = 39;
inline constexpr int32_t DoubleShot = 40;
inline constexpr int32_t TripleShot = 41;
inline constexpr int32_t FireRate = 42;
inline constexpr int32_t FirePower = 43;
inline constexpr int32_t FireDistance = 44;
inline constexpr int32_t Attack = 45;
inline constexpr int32_t Magnet = 46;
inline constexpr int32_t Close = 47;
inline constexpr int32_t Points = 48;
inline constexpr int32_t YourRank = 49;
inline constexpr int32_t Locked = 50;
/// "{0}" walls, "{1}" damage per second, "{2}" health of the first wall.
inline constexpr int32_t AttackPreview = 51;
inline constexpr int32_t UsernameInvalid = 52;
inline constexpr int32_t UsernameExists = 53;
inline constexpr int32_t LevelNumber = 54;  // "{0}" stands for the level
inline constexpr int32_t Advertisement = 55;
inline constexpr int32_t RewardedVideo = 56;
inline constexpr int32_t Interstitial = 57;
inline constexpr int32_t WatchForReward = 58;
inline constexpr int32_t RewardEarned = 59;
inline constexpr int32_t TapToClose = 60;
inline constexpr int32_t ShareSubject = 61;
inline constexpr int32_t ShareText = 62;
inline constexpr int32_t Score = 63;
inline constexpr int32_t Best = 64;
inline constexpr int32_t LevelNumberCompleted = 65;  // "{0}" stands for the level just won
inline constexpr int32_t LevelNumberFailed = 66;     // "{0}" stands for the level just lost
inline constexpr int32_t ThankYou = 67;
inline constexpr int32_t ShareScoreText = 68;  // "{0}" stands for the score
inline constexpr int32_t DailyNotificationTitle = 69;
inline constexpr int32_t DailyNotificationText = 70;
inline constexpr int32_t DailyRewardNotificationTitle = 71;
inline constexpr int32_t DailyRewardNotificationText = 72;
/// The figures' names, in roster order: the figure at roster index i is FirstFigureName + i.
inline constexpr int32_t FirstFigureName = 73;
inline constexpr int32_t FigureNameCount = 8;
inline constexpr int32_t NewBest = 81;
inline constexpr int32_t UsernameHint = 82;  // what a name may hold, under the name field
/// The number of keys every language file defines.
inline constexpr int32_t Count = 82;
}  // namespace TextLine
