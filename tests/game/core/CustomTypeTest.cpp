// The shared vocabulary as designers and the level code meet it: enum values and names, tile
// labels, record defaults, band lookup, and the designer-data reader with its messages.

#include "game/core/CustomType.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/ConfigurationJson.h"

namespace Orvanta {
namespace {

using Json = nlohmann::ordered_json;

// --- enumerations ----------------------------------------------------------------------------

template <typename E>
void ExpectMembers(const std::vector<std::pair<E, std::string>>& members) {
    // ASSERT_EQ leaves just this helper, not the test that called it, so a wrong member count in
    // one enumeration still lets the following ones be checked. It also works only in a function
    // returning void, so the helper cannot be changed to return a result.
    ASSERT_EQ(EnumNames<E>::names.size(), members.size());
    for (size_t i = 0; i < members.size(); ++i) {
        const auto& [member, name] = members[i];
        // The position in the list is the expected number: Ingame_Revive is third, so it has to be
        // 2. Inserting a member in the middle or swapping two fails here even when the names still
        // match.
        EXPECT_EQ(static_cast<int32_t>(member), static_cast<int32_t>(i)) << name;
        EXPECT_EQ(EnumName(member), name);
        // EnumFromName gives an optional, and an empty one does not equal a plain member, so a
        // name that is not found fails here too. Together with the line above this checks the trip
        // from value to name and back.
        EXPECT_EQ(EnumFromName<E>(name), member) << name;
    }
}

// The enumeration is given in angle brackets because the compiler cannot deduce E from a nested
// braced list. A new member has to be added to its list at the position that matches its value, or
// the size check stops the helper.
TEST(CustomTypeTest, EveryEnumerationHasItsMembersInOrderWithTheirNames) {
    ExpectMembers<IngameState>({{IngameState::Ingame_Playing, "Ingame_Playing"},
                                {IngameState::Ingame_Pause, "Ingame_Pause"},
                                {IngameState::Ingame_Revive, "Ingame_Revive"},
                                {IngameState::Ingame_GameOver, "Ingame_GameOver"},
                                {IngameState::Ingame_CompleteLevel, "Ingame_CompleteLevel"}});
    ExpectMembers<PlayerState>({{PlayerState::Player_Prepare, "Player_Prepare"},
                                {PlayerState::Player_Living, "Player_Living"},
                                {PlayerState::Player_Died, "Player_Died"},
                                {PlayerState::Player_CompletedLevel, "Player_CompletedLevel"}});
    ExpectMembers<ItemType>({{ItemType::COIN, "COIN"}, {ItemType::MAGNET, "MAGNET"}});
    ExpectMembers<ObstacleType>({{ObstacleType::SPIKE_OBSTACLE, "SPIKE_OBSTACLE"},
                                 {ObstacleType::FIRE_OBSTACLE, "FIRE_OBSTACLE"},
                                 {ObstacleType::ICE_OBSTACLE, "ICE_OBSTACLE"},
                                 {ObstacleType::SAW_OBSTACLE, "SAW_OBSTACLE"}});
    // X2_POINT is 0, so in this order a member's factor is its value plus 2. The booster label
    // test further down uses the raw numbers 0 to 4 and depends on the same order.
    ExpectMembers<BoosterType>({{BoosterType::X2_POINT, "X2_POINT"},
                                {BoosterType::X3_POINT, "X3_POINT"},
                                {BoosterType::X4_POINT, "X4_POINT"},
                                {BoosterType::X5_POINT, "X5_POINT"},
                                {BoosterType::X6_POINT, "X6_POINT"}});
    // The four dividing members come first, with the divisor being the value plus 2, and
    // REVERSE_POINT follows as 4 with no divisor. The trap label test refers to them by these
    // numbers.
    ExpectMembers<TrapType>({{TrapType::DEVIDE_POINT_BY_2, "DEVIDE_POINT_BY_2"},
                             {TrapType::DEVIDE_POINT_BY_3, "DEVIDE_POINT_BY_3"},
                             {TrapType::DEVIDE_POINT_BY_4, "DEVIDE_POINT_BY_4"},
                             {TrapType::DEVIDE_POINT_BY_5, "DEVIDE_POINT_BY_5"},
                             {TrapType::REVERSE_POINT, "REVERSE_POINT"}});
    ExpectMembers<DayType>({{DayType::DAY_1, "DAY_1"},
                            {DayType::DAY_2, "DAY_2"},
                            {DayType::DAY_3, "DAY_3"},
                            {DayType::DAY_4, "DAY_4"},
                            {DayType::DAY_5, "DAY_5"},
                            {DayType::DAY_6, "DAY_6"},
                            {DayType::DAY_7, "DAY_7"},
                            {DayType::DAY_8, "DAY_8"},
                            {DayType::DAY_9, "DAY_9"}});
    // The same network has different numbers in the three ad enumerations: ADMOB is 1 in all of
    // them, but ZEPHRA is 2 here and 0 in the two below. A number stored for one type must not be
    // cast to another.
    ExpectMembers<BannerAdType>({{BannerAdType::NONE, "NONE"},
                                 {BannerAdType::ADMOB, "ADMOB"},
                                 {BannerAdType::ZEPHRA, "ZEPHRA"}});
    ExpectMembers<InterstitialAdType>(
        {{InterstitialAdType::ZEPHRA, "ZEPHRA"}, {InterstitialAdType::ADMOB, "ADMOB"}});
    ExpectMembers<RewardedAdType>(
        {{RewardedAdType::ZEPHRA, "ZEPHRA"}, {RewardedAdType::ADMOB, "ADMOB"}});
    ExpectMembers<RewardedAdTarget>({{RewardedAdTarget::GET_FREE_COINS, "GET_FREE_COINS"},
                                     {RewardedAdTarget::GET_DOUBLE_COIN, "GET_DOUBLE_COIN"},
                                     {RewardedAdTarget::REVIVE_PLAYER, "REVIVE_PLAYER"}});
    ExpectMembers<ViewType>({{ViewType::HOME_VIEW, "HOME_VIEW"},
                             {ViewType::LEADERBOARD_VIEW, "LEADERBOARD_VIEW"},
                             {ViewType::DAILY_REWARD_VIEW, "DAILY_REWARD_VIEW"},
                             {ViewType::LOADING_VIEW, "LOADING_VIEW"},
                             {ViewType::INGAME_VIEW, "INGAME_VIEW"},
                             {ViewType::REVIVE_VIEW, "REVIVE_VIEW"},
                             {ViewType::ENDGAME_VIEW, "ENDGAME_VIEW"},
                             {ViewType::CHARACTER_VIEW, "CHARACTER_VIEW"}});
}

// The values start at 0 and the days at 1: value 3 is "DAY_4", whose last character less '0' is 4,
// which is 3 + 1. Taking the last character works while the day has a single digit; a "DAY_10"
// would be six characters long and would read as 0.
TEST(CustomTypeTest, EveryDayNameIsDayUnderscoreAndTheDigitTheRewardItemShows) {
    for (int32_t value = 0; value < 9; ++value) {
        const std::string name = EnumName(static_cast<DayType>(value));
        // Checked with ASSERT because back() on an empty string is undefined behaviour, so a wrong
        // length has to end the test before the characters are read.
        ASSERT_EQ(name.size(), 5u);
        EXPECT_EQ(name.substr(0, 4), "DAY_");
        EXPECT_EQ(name.back() - '0', value + 1);
    }
}

TEST(CustomTypeTest, UnnamedValuesPrintAsNumbersAndUnknownNamesAreRejected) {
    // DAY_9 has the value 8, so 9 is the first number past the end of the enumeration. It comes
    // back as decimal text, not as an error or as the nearest member.
    EXPECT_EQ(EnumName(static_cast<DayType>(9)), "9");
    EXPECT_EQ(EnumName(static_cast<ObstacleType>(-1)), "-1");
    EXPECT_EQ(EnumFromName<ObstacleType>("spike_obstacle"), std::nullopt);  // case counts
    EXPECT_EQ(EnumFromName<ObstacleType>(""), std::nullopt);
}

// --- tile labels -----------------------------------------------------------------------------

TEST(CustomTypeTest, BoosterLabelsAndFactorsFallBackToX2AndNoEffect) {
    // The values are plain integers so that rows can lie outside the enumeration. There the two
    // functions part ways: 5 still gets the label "X2" but has no factor, so the label must not be
    // used to work out what a booster does.
    const struct {
        int32_t value;
        const char* label;
        std::optional<int32_t> factor;
    } cases[] = {{0, "X2", 2},
                 {1, "X3", 3},
                 {2, "X4", 4},
                 {3, "X5", 5},
                 {4, "X6", 6},
                 {5, "X2", std::nullopt},
                 {-1, "X2", std::nullopt},
                 {1000, "X2", std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(BoosterLabel(static_cast<BoosterType>(c.value)), c.label) << c.value;
        // An empty optional equals only another empty one, so returning a neutral factor such as 1
        // for an unknown value would fail the last three rows.
        EXPECT_EQ(BoosterFactor(static_cast<BoosterType>(c.value)), c.factor) << c.value;
    }
}

// Value 1 gives the sign followed by "3" and the divisor 3, while value 4 reads "Reverse" and has
// no divisor. Unknown values have none either, so a missing divisor alone does not tell a
// reversing trap from an invalid one; the type has to be looked at.
TEST(CustomTypeTest, TrapLabelsUseTheDivisionSignAndFallBackToDivideByTwo) {
    // The sign is kept apart from the digit because a hex escape takes in every hex digit that
    // follows it: writing "\xB72" as one literal would be read as a single escape that is too
    // large for a char.
    const std::string sign = "\xC3\xB7";  // U+00F7 in UTF-8
    const struct {
        int32_t value;
        std::string label;
        std::optional<int32_t> divisor;
    } cases[] = {{0, sign + "2", 2},
                 {1, sign + "3", 3},
                 {2, sign + "4", 4},
                 {3, sign + "5", 5},
                 {4, "Reverse", std::nullopt},
                 {5, sign + "2", std::nullopt},
                 {-7, sign + "2", std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(TrapLabel(static_cast<TrapType>(c.value)), c.label) << c.value;
        EXPECT_EQ(TrapDivisor(static_cast<TrapType>(c.value)), c.divisor) << c.value;
    }
}

// --- records ---------------------------------------------------------------------------------

TEST(CustomTypeTest, DesignerRecordsStartWithTheTableDefaults) {
    // These values are what a band keeps for the optional fields its data leaves out, so changing
    // one changes existing bands that rely on it. Apart from the level limits, the paired defaults
    // keep the maximum above the minimum, which lets the later tests validate a band with nothing
    // but its levels set.
    const LevelConfiguration level;
    EXPECT_EQ(level.MinLevel(), 1);
    // Both limits are 1 and the maximum is excluded, so an untouched record covers no level at
    // all. The lookup test below relies on this.
    EXPECT_EQ(level.MaxLevel(), 1);
    EXPECT_EQ(level.BackgroundTopColor(), glm::vec4(1, 1, 1, 1));
    EXPECT_EQ(level.BackgroundBottomColor(), glm::vec4(1, 1, 1, 1));
    EXPECT_EQ(level.BackgroundMusicClip(), "");
    EXPECT_EQ(level.MaxPlayerJumpingPoints(), 60);
    EXPECT_EQ(level.MinPlayerJumpingPoints(), 55);
    EXPECT_EQ(level.MinWallAmount(), 5);
    EXPECT_EQ(level.MaxWallAmount(), 10);
    EXPECT_EQ(level.MinWallHealthAmount(), 10);
    EXPECT_EQ(level.MaxWallHealthAmount(), 20);
    EXPECT_EQ(level.MinCoinItemAmount(), 1);
    EXPECT_EQ(level.MaxCoinItemAmount(), 3);
    // The comparison is exact, so the expected value needs the f suffix: 0.1 as a double is not
    // equal to 0.1f.
    EXPECT_EQ(level.MagnetItemFrequency(), 0.1f);
    EXPECT_EQ(level.MinPlatformAmount(), 15);
    EXPECT_EQ(level.MaxPlatformAmount(), 25);
    EXPECT_EQ(level.MinHorizontalDeviation(), -5);
    EXPECT_EQ(level.MaxHorizontalDeviation(), 5);
    EXPECT_EQ(level.MinGroundAmountPerPlatform(), 2);
    EXPECT_EQ(level.MaxGroundAmountPerPlatform(), 4);
    EXPECT_EQ(level.DisableGroundFrequency(), 0.05f);
    EXPECT_EQ(level.MinPointAmount(), 0);
    EXPECT_EQ(level.MaxPointAmount(), 5);
    EXPECT_TRUE(level.ListObstacleConfiguration().empty());
    EXPECT_TRUE(level.ListBoosterConfiguration().empty());
    EXPECT_TRUE(level.ListTrapConfiguration().empty());

    // Of these fields just the two levels form a range. The upgrade points are single thresholds,
    // for which validation asks for 0 or more, and the defaults meet that.
    const TankParamsConfiguration tank;
    EXPECT_EQ(tank.MinLevel(), 1);
    EXPECT_EQ(tank.MaxLevel(), 1);
    EXPECT_EQ(tank.TankMovementSpeed(), 15);
    EXPECT_EQ(tank.TankSteeringSpeed(), 15);
    EXPECT_EQ(tank.PointToUpgradeSingleShot(), 5);
    EXPECT_EQ(tank.PointToUpgradeDoubleShot(), 15);
    EXPECT_EQ(tank.PointToUpgradeTripleShot(), 30);
    EXPECT_EQ(tank.PointToUpgradeFireRate(), 5);
    EXPECT_EQ(tank.PointToUpgradeFirePower(), 15);
    EXPECT_EQ(tank.PointToUpgradeFireDistance(), 10);
    EXPECT_EQ(tank.TankMesh(), "");
    EXPECT_EQ(tank.TankTexture(), "");

    // The default type is the member with value 0 in each of the three enumerations. It shows up
    // in records built in code; an obstacle entry read from designer data without its type is an
    // error instead.
    EXPECT_EQ(ObstacleConfiguration{}.ObstacleType(), ObstacleType::SPIKE_OBSTACLE);
    EXPECT_EQ(ObstacleConfiguration{}.Frequency(), 0.1f);
    EXPECT_EQ(BoosterConfiguration{}.BoosterType(), BoosterType::X2_POINT);
    EXPECT_EQ(BoosterConfiguration{}.Frequency(), 0.1f);
    EXPECT_EQ(TrapConfiguration{}.TrapType(), TrapType::DEVIDE_POINT_BY_2);
    EXPECT_EQ(TrapConfiguration{}.Frequency(), 0.1f);
}

// Unlike the designer records, these start at zero, false and null instead of at playable values.
// Code that builds one has to set the fields it needs, since a forgotten one stays 0 and no
// fallback steps in.
TEST(CustomTypeTest, GeneratedRecordsStartEmptyAndKeepWhatIsSet) {
    PlayerParams player;
    EXPECT_EQ(player.PlayerJumpingPoints(), 0);
    player.SetPlayerJumpingPoints(57);
    EXPECT_EQ(player.PlayerJumpingPoints(), 57);

    PlatformParams platform;
    EXPECT_FALSE(platform.IsEmptyPlatform());
    EXPECT_FALSE(platform.IsLastPlatform());
    EXPECT_EQ(platform.HorizontalDeviation(), 0);
    EXPECT_EQ(platform.GroundAmount(), 0);
    EXPECT_EQ(platform.DisableGroundFrequency(), 0.0f);
    EXPECT_EQ(platform.MinPointAmount(), 0);
    EXPECT_EQ(platform.MaxPointAmount(), 0);
    // Null here means that no list has been set, which differs from a list that is set and empty.
    // Code that walks the lists must have them set first or check for null.
    EXPECT_EQ(platform.ListObstacleConfiguration(), nullptr);
    EXPECT_EQ(platform.ListBoosterConfiguration(), nullptr);
    EXPECT_EQ(platform.ListTrapConfiguration(), nullptr);

    // The lists are the band's own: an edit of the band shows through every platform record.
    LevelConfiguration band;
    band.listObstacleConfiguration.push_back({ObstacleType::FIRE_OBSTACLE, 0.2f});
    platform.SetEmptyPlatform(true);
    platform.SetLastPlatform(true);
    platform.SetHorizontalDeviation(-3);
    platform.SetGroundAmount(3);
    platform.SetDisableGroundFrequency(0.05f);
    platform.SetMinPointAmount(1);
    platform.SetMaxPointAmount(6);
    // The setter takes an address and the record borrows the list without owning it. The band
    // therefore has to outlive the platform record and stay at the same place in memory;
    // destroying or moving it would leave the pointer dangling.
    platform.SetListObstacleConfiguration(&band.ListObstacleConfiguration());
    platform.SetListBoosterConfiguration(&band.ListBoosterConfiguration());
    platform.SetListTrapConfiguration(&band.ListTrapConfiguration());
    EXPECT_TRUE(platform.IsEmptyPlatform());
    EXPECT_TRUE(platform.IsLastPlatform());
    EXPECT_EQ(platform.HorizontalDeviation(), -3);
    EXPECT_EQ(platform.GroundAmount(), 3);
    EXPECT_EQ(platform.DisableGroundFrequency(), 0.05f);
    EXPECT_EQ(platform.MinPointAmount(), 1);
    EXPECT_EQ(platform.MaxPointAmount(), 6);
    // Two pointers are compared, so a copy of the list with equal contents would fail. The same
    // holds for the two checks below, where the lists are empty and a comparison of contents would
    // prove nothing.
    EXPECT_EQ(platform.ListObstacleConfiguration(), &band.listObstacleConfiguration);
    EXPECT_EQ(platform.ListBoosterConfiguration(), &band.listBoosterConfiguration);
    EXPECT_EQ(platform.ListTrapConfiguration(), &band.listTrapConfiguration);
    // Growing the vector may move its elements, but the platform points at the vector object
    // itself and so sees both entries. A pointer to an element, kept from before the push, could
    // be invalid after this line.
    band.listObstacleConfiguration.push_back({ObstacleType::ICE_OBSTACLE, 0.1f});
    EXPECT_EQ(platform.ListObstacleConfiguration()->size(), 2u);

    WallParams wall;
    EXPECT_FALSE(wall.IsEmptyWall());
    EXPECT_EQ(wall.CoinItemAmount(), 0);
    EXPECT_EQ(wall.MagnetItemFrequency(), 0.0f);
    EXPECT_EQ(wall.WallHealthAmount(), 0);
    wall.SetEmptyWall(true);
    wall.SetCoinItemAmount(2);
    wall.SetMagnetItemFrequency(0.1f);
    wall.SetWallHealthAmount(14);
    EXPECT_TRUE(wall.IsEmptyWall());
    EXPECT_EQ(wall.CoinItemAmount(), 2);
    EXPECT_EQ(wall.MagnetItemFrequency(), 0.1f);
    EXPECT_EQ(wall.WallHealthAmount(), 14);

    TankParams tank;
    EXPECT_EQ(tank.MovementSpeed(), 0);
    EXPECT_EQ(tank.SteeringSpeed(), 0);
    EXPECT_EQ(tank.ShotAmount(), 0);
    EXPECT_EQ(tank.FireRate(), 0);
    EXPECT_EQ(tank.FirePower(), 0);
    EXPECT_EQ(tank.FireDistance(), 0);
    // The six numbers all differ, so a setter that wrote to a neighbouring field would show up in
    // the checks below.
    tank.SetMovementSpeed(15);
    tank.SetSteeringSpeed(12);
    tank.SetShotAmount(3);
    tank.SetFireRate(4);
    tank.SetFirePower(5);
    tank.SetFireDistance(19);
    EXPECT_EQ(tank.MovementSpeed(), 15);
    EXPECT_EQ(tank.SteeringSpeed(), 12);
    EXPECT_EQ(tank.ShotAmount(), 3);
    EXPECT_EQ(tank.FireRate(), 4);
    EXPECT_EQ(tank.FirePower(), 5);
    EXPECT_EQ(tank.FireDistance(), 19);
}

// --- band lookup -----------------------------------------------------------------------------

LevelConfiguration Band(int32_t minLevel, int32_t maxLevel) {
    // The other fields stay at their defaults, which pass validation. A message about such a band
    // therefore comes from its levels or from the one field a test changes.
    LevelConfiguration band;
    band.minLevel = minLevel;
    band.maxLevel = maxLevel;
    return band;
}

TankParamsConfiguration TankBand(int32_t minLevel, int32_t maxLevel) {
    // As with Band, the upgrade thresholds keep their valid defaults, so the levels alone decide
    // whether the record is accepted.
    TankParamsConfiguration band;
    band.minLevel = minLevel;
    band.maxLevel = maxLevel;
    return band;
}

TEST(CustomTypeTest, LevelBandLookupTakesTheFirstCoveringBandAndExcludesTheMaximum) {
    // Bands 0 and 1 overlap on 5..9; band 2 starts where band 1 ends.
    const std::vector<LevelConfiguration> bands = {Band(1, 10), Band(5, 20), Band(20, 30)};
    // A band covers its minimum up to but not including its maximum. Level 9 lies in bands 0 and 1
    // and gets band 0, the earlier one; level 10 is the excluded maximum of band 0 and gets band
    // 1; level 20 passes to band 2 in the same way. Level 30 is past the last band and gets none,
    // as there is no fallback here.
    const struct {
        int32_t level;
        int expectedBand;  // -1: none
    } cases[] = {{0, -1}, {1, 0}, {5, 0}, {9, 0}, {10, 1}, {19, 1}, {20, 2}, {29, 2}, {30, -1}};
    for (const auto& c : cases) {
        const LevelConfiguration* found = FindLevelConfiguration(bands, c.level);
        if (c.expectedBand < 0) {
            EXPECT_EQ(found, nullptr) << "level " << c.level;
        } else {
            // The result points into the caller's own vector and is not a copy. It is valid for as
            // long as that vector lives and is not resized.
            EXPECT_EQ(found, &bands[static_cast<size_t>(c.expectedBand)]) << "level " << c.level;
        }
    }
    // The default band runs from 1 to 1 with the maximum excluded, so not even level 1 is inside
    // it.
    EXPECT_EQ(FindLevelConfiguration({LevelConfiguration{}}, 1), nullptr);  // defaults: no level
    EXPECT_EQ(FindLevelConfiguration({}, 1), nullptr);
}

// Where the level lookup gives null, this one gives the last band, whether the level lies above or
// below the bands. The order of the list thus matters twice: for which covering band wins, as at
// level 10, and for which band serves the uncovered levels.
TEST(CustomTypeTest, TankBandLookupFallsBackToTheLastBand) {
    const std::vector<TankParamsConfiguration> bands = {TankBand(1, 10), TankBand(10, 20)};
    EXPECT_EQ(FindTankParamsConfiguration(bands, 1), &bands[0]);
    EXPECT_EQ(FindTankParamsConfiguration(bands, 10), &bands[1]);
    EXPECT_EQ(FindTankParamsConfiguration(bands, 20), &bands[1]);  // beyond every band
    EXPECT_EQ(FindTankParamsConfiguration(bands, 500), &bands[1]);
    EXPECT_EQ(FindTankParamsConfiguration(bands, 0), &bands[1]);  // before every band too
    // With an empty list there is no last band to fall back on, so a caller that has not validated
    // its list must be ready for null.
    EXPECT_EQ(FindTankParamsConfiguration({}, 1), nullptr);
}

// --- designer data ---------------------------------------------------------------------------

TEST(CustomTypeTest, ReadsAFullLevelBandWithEnumNamesColoursAndLists) {
    // Each plain field has a value other than its default, for instance 3 and 6 walls against 5
    // and 10. A field the reader skipped would therefore fail its check below and not pass by
    // accident.
    const Json json = Json::parse(R"({
        "// note": "comments are members starting with //",
        "minLevel": 3, "maxLevel": 8,
        "backgroundTopColor": [0.1, 0.2, 0.3, 1],
        "backgroundBottomColor": [0, 0, 0.5, 0.25],
        "backgroundMusicClip": "music_level_2",
        "maxPlayerJumpingPoints": 50, "minPlayerJumpingPoints": 45,
        "minWallAmount": 3, "maxWallAmount": 6,
        "minWallHealthAmount": 20, "maxWallHealthAmount": 40,
        "minCoinItemAmount": 0, "maxCoinItemAmount": 2,
        "magnetItemFrequency": 0.25,
        "minPlatformAmount": 20, "maxPlatformAmount": 30,
        "minHorizontalDeviation": -3, "maxHorizontalDeviation": 4,
        "minGroundAmountPerPlatform": 3, "maxGroundAmountPerPlatform": 5,
        "disableGroundFrequency": 0.1,
        "minPointAmount": 1, "maxPointAmount": 9,
        "listObstacleConfiguration": [{"obstacleType": "SAW_OBSTACLE", "frequency": 0.3},
                                      {"obstacleType": "ICE_OBSTACLE"}],
        "listBoosterConfiguration": [{"boosterType": "X6_POINT", "frequency": 2}],
        "listTrapConfiguration": [{"trapType": "REVERSE_POINT", "frequency": 0}]
    })");
    LevelConfiguration band;
    // The reader returns its error message, and an empty one means success. The second argument is
    // the path that such messages start with. ASSERT is used because the checks below make no
    // sense on a band that was not read.
    ASSERT_EQ(ReadLevelConfiguration(json, "band", band), "");
    EXPECT_EQ(band.MinLevel(), 3);
    EXPECT_EQ(band.MaxLevel(), 8);
    EXPECT_EQ(band.BackgroundTopColor(), glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(band.BackgroundBottomColor(), glm::vec4(0.0f, 0.0f, 0.5f, 0.25f));
    EXPECT_EQ(band.BackgroundMusicClip(), "music_level_2");
    EXPECT_EQ(band.MaxPlayerJumpingPoints(), 50);
    EXPECT_EQ(band.MinPlayerJumpingPoints(), 45);
    EXPECT_EQ(band.MinWallAmount(), 3);
    EXPECT_EQ(band.MaxWallAmount(), 6);
    EXPECT_EQ(band.MinWallHealthAmount(), 20);
    EXPECT_EQ(band.MaxWallHealthAmount(), 40);
    EXPECT_EQ(band.MinCoinItemAmount(), 0);
    EXPECT_EQ(band.MaxCoinItemAmount(), 2);
    EXPECT_EQ(band.MagnetItemFrequency(), 0.25f);
    EXPECT_EQ(band.MinPlatformAmount(), 20);
    EXPECT_EQ(band.MaxPlatformAmount(), 30);
    EXPECT_EQ(band.MinHorizontalDeviation(), -3);
    EXPECT_EQ(band.MaxHorizontalDeviation(), 4);
    EXPECT_EQ(band.MinGroundAmountPerPlatform(), 3);
    EXPECT_EQ(band.MaxGroundAmountPerPlatform(), 5);
    EXPECT_EQ(band.DisableGroundFrequency(), 0.1f);
    EXPECT_EQ(band.MinPointAmount(), 1);
    EXPECT_EQ(band.MaxPointAmount(), 9);
    // The size is asserted before the elements are read, since indexing past the end of a vector
    // is undefined behaviour.
    ASSERT_EQ(band.ListObstacleConfiguration().size(), 2u);
    EXPECT_EQ(band.ListObstacleConfiguration()[0].ObstacleType(), ObstacleType::SAW_OBSTACLE);
    EXPECT_EQ(band.ListObstacleConfiguration()[0].Frequency(), 0.3f);
    EXPECT_EQ(band.ListObstacleConfiguration()[1].ObstacleType(), ObstacleType::ICE_OBSTACLE);
    EXPECT_EQ(band.ListObstacleConfiguration()[1].Frequency(), 0.1f);  // default weight
    ASSERT_EQ(band.ListBoosterConfiguration().size(), 1u);
    EXPECT_EQ(band.ListBoosterConfiguration()[0].BoosterType(), BoosterType::X6_POINT);
    // The frequency of a list entry is a weight and not a probability, so 2 is accepted.
    // Validation asks for 0 or more here, whereas magnetItemFrequency has to stay between 0 and 1.
    // The whole number in the data is also taken as a float.
    EXPECT_EQ(band.ListBoosterConfiguration()[0].Frequency(), 2.0f);
    ASSERT_EQ(band.ListTrapConfiguration().size(), 1u);
    EXPECT_EQ(band.ListTrapConfiguration()[0].TrapType(), TrapType::REVERSE_POINT);
    // A weight of 0 that is written out has to stay 0. Treating it as missing would give the entry
    // the default 0.1.
    EXPECT_EQ(band.ListTrapConfiguration()[0].Frequency(), 0.0f);
}

TEST(CustomTypeTest, MissingOptionalFieldsKeepTheDefaults) {
    LevelConfiguration band;
    ASSERT_EQ(ReadLevelConfiguration(Json::parse(R"({"minLevel": 1, "maxLevel": 4})"), "", band),
              "");
    // The expected values come from a fresh record, so these checks keep testing the reader and
    // need no edit when a default changes.
    LevelConfiguration expected;
    expected.maxLevel = 4;
    EXPECT_EQ(band.MaxLevel(), 4);
    EXPECT_EQ(band.MinWallAmount(), expected.MinWallAmount());
    EXPECT_EQ(band.BackgroundTopColor(), expected.BackgroundTopColor());
    EXPECT_EQ(band.DisableGroundFrequency(), expected.DisableGroundFrequency());
    EXPECT_TRUE(band.ListTrapConfiguration().empty());

    TankParamsConfiguration tank;
    ASSERT_EQ(ReadTankParamsConfiguration(
                  Json::parse(R"({"minLevel": 1, "maxLevel": 9, "tankMesh": "tank_green",
                                  "tankTexture": null, "pointToUpgradeFireRate": 7})"),
                  "", tank),
              "");
    EXPECT_EQ(tank.MaxLevel(), 9);
    EXPECT_EQ(tank.TankMesh(), "tank_green");
    // The texture is null in the data, which is allowed for a resource name and gives the same
    // empty name as leaving the field out.
    EXPECT_EQ(tank.TankTexture(), "");
    EXPECT_EQ(tank.PointToUpgradeFireRate(), 7);
    EXPECT_EQ(tank.PointToUpgradeTripleShot(), 30);

    // json.get<T>() works through from_json and throws the same message.
    EXPECT_EQ(
        Json::parse(R"({"trapType": "DEVIDE_POINT_BY_4"})").get<TrapConfiguration>().TrapType(),
        TrapType::DEVIDE_POINT_BY_4);
    // The from_json route has no return value to carry a message, so it throws a
    // ConfigurationError instead. The 3 is refused although it is the number of X5_POINT:
    // enumerations are read by name, never by value.
    try {
        (void)Json::parse(R"({"boosterType": 3})").get<BoosterConfiguration>();
        // Reached when nothing was thrown. Without it the test would pass silently if the bad
        // value were accepted.
        ADD_FAILURE() << "expected a ConfigurationError";
    } catch (const ConfigurationError& e) {
        // No path was given, so the message begins with the bare field name, without a dot before
        // it.
        EXPECT_THAT(e.what(), ::testing::StartsWith("boosterType: must be one of X2_POINT"));
    }
}

// A message is the path, a colon and the rule, mostly followed by the value found. The path grows
// with the nesting and counts from 0, so the second obstacle is listObstacleConfiguration[1].
// Numbers are not bent to fit: 1.5 is not cut to 1, and 3000000000 is refused because it would not
// fit in 32 bits.
TEST(CustomTypeTest, BadBandFieldsAreNamedWithTheirRule) {
    const struct {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"maxLevel": 5})", "band.minLevel: is required"},
        {R"({"minLevel": "1", "maxLevel": 5})",
         "band.minLevel: must be a whole number (got \"1\")"},
        {R"({"minLevel": 1.5, "maxLevel": 5})", "band.minLevel: must be a whole number (got 1.5)"},
        {R"({"minLevel": 1, "maxLevel": 3000000000})",
         "band.maxLevel: must be from -2147483648 to 2147483647 (got 3000000000)"},
        {R"({"minLevel": 1, "maxLevel": 5, "magnetItemFrequency": true})",
         "band.magnetItemFrequency: must be a number (got true)"},
        {R"({"minLevel": 1, "maxLevel": 5, "backgroundTopColor": [1, 1, 1]})",
         "band.backgroundTopColor: must be [r, g, b, a] with components from 0 to 1 (got [1,1,1])"},
        {R"({"minLevel": 1, "maxLevel": 5, "backgroundBottomColor": [0, 2, 0, 1]})",
         "band.backgroundBottomColor: must be [r, g, b, a] with components from 0 to 1 (got "
         "[0,2,0,1])"},
        {R"({"minLevel": 1, "maxLevel": 5, "backgroundMusicClip": 4})",
         "band.backgroundMusicClip: must be a resource name or null (got 4)"},
        {R"({"minLevel": 1, "maxLevel": 5, "listTrapConfiguration": {}})",
         "band.listTrapConfiguration: must be a list (got an object)"},
        {R"({"minLevel": 1, "maxLevel": 5, "listObstacleConfiguration": [{}]})",
         "band.listObstacleConfiguration[0].obstacleType: is required"},
        {R"({"minLevel": 1, "maxLevel": 5,
             "listObstacleConfiguration": [{"obstacleType": "SPIKE_OBSTACLE"},
                                           {"obstacleType": "LAVA_OBSTACLE"}]})",
         "band.listObstacleConfiguration[1].obstacleType: must be one of SPIKE_OBSTACLE, "
         "FIRE_OBSTACLE, ICE_OBSTACLE, SAW_OBSTACLE (got \"LAVA_OBSTACLE\")"},
        {R"({"minLevel": 1, "maxLevel": 5,
             "listBoosterConfiguration": [{"boosterType": "X2_POINT", "frequency": "often"}]})",
         "band.listBoosterConfiguration[0].frequency: must be a number (got \"often\")"},
        // A misspelt field is reported as unknown rather than silently left at its default,
        // and ahead of the required field it was meant to be.
        {R"({"minlevel": 1, "maxLevel": 5})", "band.minlevel: is not a known field (misspelt?)"},
        {R"([1, 5])", "band: must be an object (got a list)"},
        // A message stays one line whatever the designer typed into a name.
        {"{\"min\\nLevel\": 1, \"maxLevel\": 5}",
         "band.min\\nLevel: is not a known field (misspelt?)"},
    };
    for (const auto& c : cases) {
        LevelConfiguration band;
        // Each text is well-formed JSON, so the parser accepts it and the message comes from the
        // reader. The whole message is compared, so a change to its wording has to be made in this
        // table as well.
        EXPECT_EQ(ReadLevelConfiguration(Json::parse(c.json), "band", band), c.error) << c.json;
    }
}

TEST(CustomTypeTest, BandListsAreReadAndValidatedTogether) {
    std::vector<LevelConfiguration> bands;
    // The outer object may hold members the reader does not know, such as somethingElse, whereas
    // an unknown field inside a band is an error. The list can therefore share its object with
    // other settings.
    ASSERT_EQ(ReadLevelConfigurations(Json::parse(R"({"listLevelConfiguration": [
                  {"minLevel": 1, "maxLevel": 5}, {"minLevel": 5, "maxLevel": 100}],
                  "somethingElse": 1})"),
                                      bands),
              "");
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[1].MaxLevel(), 100);

    std::vector<TankParamsConfiguration> tanks;
    ASSERT_EQ(
        ReadTankParamsConfigurations(
            Json::parse(R"({"listTankParamsConfiguration": [{"minLevel": 1, "maxLevel": 2}]})"),
            tanks),
        "");
    EXPECT_EQ(tanks.size(), 1u);

    // Reading a list also validates it. In the row with three bands every field is well formed,
    // but the last band runs from 5 to 5 and would cover no level, so it is refused under its
    // index, 2.
    const struct {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({})", "ingame.listLevelConfiguration: is required"},
        {R"({"listLevelConfiguration": []})", "ingame.listLevelConfiguration: must not be empty"},
        {R"({"listLevelConfiguration": 3})",
         "ingame.listLevelConfiguration: must be a list (got 3)"},
        {R"({"listLevelConfiguration": [{"minLevel": 1, "maxLevel": 5},
                                        {"minLevel": 5, "maxLevel": 9},
                                        {"minLevel": 5, "maxLevel": 5}]})",
         "ingame.listLevelConfiguration[2].maxLevel: must be above minLevel (5)"},
        {R"({"listLevelConfiguration": [{"minLevel": 1, "maxLevel": 5, "minLevl": 2}]})",
         "ingame.listLevelConfiguration[0].minLevl: is not a known field (misspelt?)"},
        {R"("not an object")", "ingame: must be an object (got \"not an object\")"},
    };
    for (const auto& c : cases) {
        // The list starts with one band, so a reader that cleared it before failing, or added the
        // good bands ahead of a bad one, would change the size checked below.
        std::vector<LevelConfiguration> out = {Band(1, 2)};
        EXPECT_EQ(ReadLevelConfigurations(Json::parse(c.json), out, "ingame"), c.error) << c.json;
        EXPECT_EQ(out.size(), 1u) << "a failed read leaves the list alone: " << c.json;
    }
    // Without a third argument the path is empty, and the message starts with the name of the
    // list.
    EXPECT_EQ(
        ReadTankParamsConfigurations(Json::parse(R"({"listTankParamsConfiguration": []})"), tanks),
        "listTankParamsConfiguration: must not be empty");
}

TEST(CustomTypeTest, ValidationNamesTheBandTheFieldAndTheRule) {
    using Change = void (*)(LevelConfiguration&);
    // The changes are plain function pointers, so the lambdas must not capture anything. The first
    // row changes nothing and shows that the starting bands are valid; otherwise the other
    // messages could not be put down to their change. The ranges are tried both with the maximum
    // equal to the minimum, as with 5 walls, and below it, as with 0 coins, and both are refused.
    // The message names the maximum even where the minimum was moved, as with 60 jumping points.
    const struct {
        Change change;
        const char* error;
    } cases[] = {
        {[](LevelConfiguration&) {}, ""},
        {[](LevelConfiguration& b) { b.maxLevel = 3; },
         "listLevelConfiguration[1].maxLevel: must be above minLevel (5)"},
        {[](LevelConfiguration& b) { b.minPlayerJumpingPoints = 60; },
         "listLevelConfiguration[1].maxPlayerJumpingPoints: must be above minPlayerJumpingPoints "
         "(60)"},
        {[](LevelConfiguration& b) { b.maxWallAmount = 5; },
         "listLevelConfiguration[1].maxWallAmount: must be above minWallAmount (5)"},
        {[](LevelConfiguration& b) { b.maxWallHealthAmount = 1; },
         "listLevelConfiguration[1].maxWallHealthAmount: must be above minWallHealthAmount (10)"},
        {[](LevelConfiguration& b) { b.maxCoinItemAmount = 0; },
         "listLevelConfiguration[1].maxCoinItemAmount: must be above minCoinItemAmount (1)"},
        {[](LevelConfiguration& b) { b.maxPlatformAmount = 15; },
         "listLevelConfiguration[1].maxPlatformAmount: must be above minPlatformAmount (15)"},
        {[](LevelConfiguration& b) { b.maxHorizontalDeviation = -5; },
         "listLevelConfiguration[1].maxHorizontalDeviation: must be above minHorizontalDeviation "
         "(-5)"},
        {[](LevelConfiguration& b) { b.maxGroundAmountPerPlatform = 2; },
         "listLevelConfiguration[1].maxGroundAmountPerPlatform: must be above "
         "minGroundAmountPerPlatform (2)"},
        {[](LevelConfiguration& b) { b.maxPointAmount = 0; },
         "listLevelConfiguration[1].maxPointAmount: must be above minPointAmount (0)"},
        {[](LevelConfiguration& b) { b.magnetItemFrequency = 1.5f; },
         "listLevelConfiguration[1].magnetItemFrequency: must be a probability from 0 to 1 (got "
         "1.5)"},
        {[](LevelConfiguration& b) { b.disableGroundFrequency = -0.1f; },
         "listLevelConfiguration[1].disableGroundFrequency: must be a probability from 0 to 1 "
         "(got -0.1)"},
        {[](LevelConfiguration& b) {
             // The first entry is valid and the second is not, so the message has to carry two
             // different positions: index 1 for the band and index 1 for the entry within its
             // list.
             b.listObstacleConfiguration = {{ObstacleType::SPIKE_OBSTACLE, 0.2f},
                                            {ObstacleType::FIRE_OBSTACLE, -0.5f}};
         },
         "listLevelConfiguration[1].listObstacleConfiguration[1].frequency: must be 0 or more "
         "(got -0.5)"},
        {[](LevelConfiguration& b) {
             b.listBoosterConfiguration = {{BoosterType::X3_POINT, -1}};
         },
         "listLevelConfiguration[1].listBoosterConfiguration[0].frequency: must be 0 or more (got "
         "-1)"},
        {[](LevelConfiguration& b) {
             b.listTrapConfiguration = {{TrapType::REVERSE_POINT, -2}};
         },
         "listLevelConfiguration[1].listTrapConfiguration[0].frequency: must be 0 or more (got "
         "-2)"},
    };
    for (const auto& c : cases) {
        // The bands are built anew for each row because the change edits them in place. The second
        // one is edited, so the [1] in the messages proves that the index is counted. Sharing the
        // number 5 is no overlap, since the first band excludes it.
        std::vector<LevelConfiguration> bands = {Band(1, 5), Band(5, 10)};
        c.change(bands[1]);
        EXPECT_EQ(ValidateLevelConfigurations(bands), c.error);
    }
    EXPECT_EQ(ValidateLevelConfigurations({}), "listLevelConfiguration: must not be empty");

    std::vector<TankParamsConfiguration> tanks = {TankBand(1, 5)};
    EXPECT_EQ(ValidateTankParamsConfigurations(tanks), "");
    // One step inside the rule would be 0, which is allowed; any negative threshold is refused,
    // and the message repeats the value.
    tanks[0].pointToUpgradeFirePower = -15;
    EXPECT_EQ(
        ValidateTankParamsConfigurations(tanks),
        "listTankParamsConfiguration[0].pointToUpgradeFirePower: must be 0 or more (got -15)");
    // Replacing the whole record also removes the negative fire power set above, so the level
    // range is the one thing left to complain about.
    tanks[0] = TankBand(4, 4);
    EXPECT_EQ(ValidateTankParamsConfigurations(tanks),
              "listTankParamsConfiguration[0].maxLevel: must be above minLevel (4)");
    // A list that passes validation has at least one band, which is what the tank lookup needs to
    // have something to fall back on.
    EXPECT_EQ(ValidateTankParamsConfigurations({}),
              "listTankParamsConfiguration: must not be empty");
}

}  // namespace
}  // namespace Orvanta
