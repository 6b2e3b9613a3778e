// The designer data of the level and the services as a designer meets it: the shipped files
// read cleanly and hold what the game needs, and a wrong value is reported as one message that
// names the field and the rule.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game/scenes/IngameConfig.h"
#include "game/scenes/ServicesConfig.h"

namespace Orvanta {
namespace {

using Json = nlohmann::ordered_json;

// The path is relative to the working directory. A file that is missing or is not JSON makes parse
// throw, so the test fails there instead of going on with empty data.
Json Shipped(const std::string& file) {
    std::ifstream in(file);
    return Json::parse(in);
}

// An empty string from the loader means the data was accepted. The size checks that guard an index
// or front() and back() are ASSERTs, because going on after a failure would read past the end of
// the list.
TEST(SceneDataTest, TheShippedLevelDataRisesInDifficultyUpToLevel100000) {
    IngameConfiguration c;
    ASSERT_EQ(LoadIngameConfiguration(c), "");
    ASSERT_GE(c.listLevelConfiguration.size(), 6u);
    EXPECT_GE(c.listGroundColors.size(), 5u);
    ASSERT_GE(c.listTankParamsConfiguration.size(), 3u);
    // Only neighbours are compared: tank 0 with 1 and 1 with 2. Tanks 0 and 2 may share a model
    // without failing here.
    EXPECT_NE(c.listTankParamsConfiguration[0].TankMesh(),
              c.listTankParamsConfiguration[1].TankMesh());
    EXPECT_NE(c.listTankParamsConfiguration[1].TankMesh(),
              c.listTankParamsConfiguration[2].TankMesh());

    // Adds up the frequencies of a list, and an empty list weighs 0. The parameter is generic so
    // that the obstacle and the trap lists can both be passed.
    const auto weight = [](const auto& list) {
        float sum = 0.0f;
        for (const auto& entry : list) {
            sum += entry.Frequency();
        }
        return sum;
    };
    const auto& bands = c.listLevelConfiguration;
    EXPECT_EQ(bands.front().MinLevel(), 1);
    // The top must lie strictly above 100000, so that level 100000 still falls below the end of
    // the last band.
    EXPECT_GT(bands.back().MaxLevel(), 100000);
    for (std::size_t i = 1; i < bands.size(); ++i) {
        const LevelConfiguration& easier = bands[i - 1];
        const LevelConfiguration& harder = bands[i];
        // Neighbouring bands share their border number: if one has maxLevel 10, the next must have
        // minLevel 10. A larger minLevel would leave levels without a band and a smaller one would
        // make two bands overlap.
        EXPECT_EQ(harder.MinLevel(), easier.MaxLevel()) << "band " << i << " leaves a gap";
        // Obstacles, missing grounds and sideways deviation must grow strictly from band to band.
        // Traps and the ground count per platform may stay level but must not fall, so a new band
        // has to raise the first three at least a little.
        EXPECT_GT(weight(harder.ListObstacleConfiguration()),
                  weight(easier.ListObstacleConfiguration()));
        EXPECT_GE(weight(harder.ListTrapConfiguration()), weight(easier.ListTrapConfiguration()));
        EXPECT_GT(harder.DisableGroundFrequency(), easier.DisableGroundFrequency());
        EXPECT_GT(harder.MaxHorizontalDeviation(), easier.MaxHorizontalDeviation());
        EXPECT_GE(harder.MaxGroundAmountPerPlatform(), easier.MaxGroundAmountPerPlatform());
    }
}

TEST(SceneDataTest, TheShippedRosterHasSixFiguresAndOneOrTwoFreeOnes) {
    ServicesConfiguration c;
    ASSERT_EQ(LoadServicesConfiguration(c), "");
    EXPECT_GE(c.roster.size(), 6u);
    int free = 0;
    for (const RosterEntryConfiguration& entry : c.roster) {
        // rfind with start position 0 can match only at the very beginning, so a result of 0 means
        // the mesh name starts with "animal_".
        EXPECT_EQ(entry.mesh.rfind("animal_", 0), 0u) << entry.characterName;
        free += entry.characterPrice == 0 ? 1 : 0;
    }
    // A price of 0 is what makes a figure free. At least one must be, since a new player needs a
    // figure before buying any.
    EXPECT_GE(free, 1);
    EXPECT_LE(free, 2);
    EXPECT_GT(c.initialCoins, 0);
}

// Each case spoils one value in a fresh copy of the shipped data, so the reported error can come
// only from that value. This works only while the shipped files themselves read without error.
TEST(SceneDataTest, AWrongValueIsOneMessageNamingTheFieldAndTheRule) {
    const Json level = Shipped(IngameConfigurationFile());
    const Json services = Shipped(ServicesConfigurationFile());
    struct Case {
        bool ingame;
        // A JSON pointer into the file. Numbers in it are list positions counted from 0, so
        // /listLevelConfiguration/1/maxLevel is the upper level of the second band.
        const char* pointer;  // the value replaced
        Json value;
        // Searched for as a part of the error, so a case may leave out the front of the field's
        // path.
        const char* message;
    };
    // Some cases lean on the shipped values around the replaced one. "Fox" is a duplicate only
    // while another figure has that name, and 10 is too low for maxRewardedCoins only while
    // minRewardedCoins is 10 or more. Changing the shipped data can therefore mean changing a
    // case.
    const Case cases[] = {
        {true, "/ingameManager/listGroundColors", Json::array(),
         "ingameManager.listGroundColors: must be a list of at least 1 colour"},
        {true, "/ingameManager/listGroundColors/2", Json{1, 0, 0},
         "ingameManager.listGroundColors[2]: must be [r, g, b, a]"},
        {true, "/ingameManager/initialPlatformAmount", 0,
         "ingameManager.initialPlatformAmount: must be from 3 to 50 (got 0)"},
        {true, "/ingameManager/listLevelConfiguration/1/maxLevel", 2,
         "ingameManager.listLevelConfiguration[1].maxLevel: must be above minLevel"},
        {true, "/ingameManager/listLevelConfiguration/0/backgroundMusicClip", "Lullaby",
         "backgroundMusicClip: must be \"LevelLoop\" or null"},
        {true, "/ingameManager/listTankParamsConfiguration/0/tankMesh", "tank_z",
         "listTankParamsConfiguration[0].tankMesh: must name a model"},
        {true, "/cameraController/smoothTime", "fast",
         "cameraController.smoothTime: must be a number"},
        {true, "/cameraController/smothTime", 0.3,
         "cameraController.smothTime: is not a known field"},
        {true, "/sawObstacle/maxSawMovementSpeed", 5,
         "sawObstacle.maxSawMovementSpeed: must not be below minSawMovementSpeed"},
        {false, "/coinManager/maxRewardedCoins", 10,
         "coinManager.maxRewardedCoins: must be above minRewardedCoins"},
        {false, "/characterContainer/characterInforControllers", Json::array(),
         "characterContainer.characterInforControllers: must hold at least one figure"},
        {false, "/characterContainer/characterInforControllers/3/characterName", "Fox",
         "characterInforControllers[3].characterName: must be unique"},
        {false, "/characterContainer/characterInforControllers/0/mesh", "animal_dragon",
         "characterInforControllers[0].mesh: must name a model"},
    };
    for (const Case& c : cases) {
        Json data = c.ingame ? level : services;
        // Indexing a non-const document by pointer creates a key that is not there. The smothTime
        // case depends on this: it adds the misspelled key beside the correct smoothTime instead
        // of replacing it.
        data[Json::json_pointer(c.pointer)] = c.value;
        std::string error;
        if (c.ingame) {
            IngameConfiguration out;
            error = ReadIngameConfiguration(data, out);
        } else {
            ServicesConfiguration out;
            error = ReadServicesConfiguration(data, out);
        }
        EXPECT_NE(error.find(c.message), std::string::npos) << c.pointer << " gave: " << error;
        // A line break would mean that more than one message, or a message of several lines, came
        // back.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(SceneDataTest, EveryCountAmountSpeedAndSizeStaysInsideWhatARealLevelNeeds) {
    // Past these a level allocates tens of gigabytes, never ends or cannot be won. The data is
    // written out and parsed again, so the numbers reach the reader as they do from a file.
    const Json level = Shipped(IngameConfigurationFile());
    // The first level band, with a closing slash so that a case only has to append the field name.
    const std::string band = "/ingameManager/listLevelConfiguration/0/";
    // The limits come in pairs: where a maximum may be 2 to 200, its minimum may be 1 to 199, and
    // 11 to 120 goes with 10 to 119. The minimum's range ends one lower at both ends, so even the
    // largest minimum leaves room for a maximum above it. The value 2147483647 is the largest
    // 32-bit signed integer, while 0, 1 and 2 probe just under a lower limit.
    const struct {
        std::string pointer;
        int64_t value;
        const char* message;
    } cases[] = {
        {band + "maxPlatformAmount", 2147483647, "maxPlatformAmount: must be from 2 to 200"},
        {band + "maxPlayerJumpingPoints", 2147483647,
         "maxPlayerJumpingPoints: must be from 11 to 120"},
        {band + "maxWallAmount", 2147483647, "maxWallAmount: must be from 2 to 50"},
        {band + "maxGroundAmountPerPlatform", 2147483647,
         "maxGroundAmountPerPlatform: must be from 2 to 10"},
        {band + "maxCoinItemAmount", 2147483647, "maxCoinItemAmount: must be from 1 to 20"},
        {band + "maxPointAmount", 2147483647, "maxPointAmount: must be from 1 to 10000"},
        {band + "minPlayerJumpingPoints", 0, "minPlayerJumpingPoints: must be from 10 to 119"},
        {band + "minPlatformAmount", 0, "minPlatformAmount: must be from 1 to 199 (got 0)"},
        {band + "minPlatformAmount", -3, "minPlatformAmount: must be from 1 to 199 (got -3)"},
        {"/ingameManager/listTankParamsConfiguration/0/tankMovementSpeed", 0,
         "tankMovementSpeed: must be from 1 to 100 (got 0)"},
        {"/ingameManager/initialPlatformAmount", 1,
         "ingameManager.initialPlatformAmount: must be from 3 to 50 (got 1)"},
        {"/ingameManager/initialPlatformAmount", 2,
         "ingameManager.initialPlatformAmount: must be from 3 to 50 (got 2)"},
    };
    for (const auto& c : cases) {
        Json data = level;
        data[Json::json_pointer(c.pointer)] = c.value;
        IngameConfiguration out;
        // The library keeps a number assigned from int64_t as signed, but its parser stores one
        // without a minus sign as unsigned. Without the round trip the reader would meet a
        // different number type than it gets from a file.
        const std::string error = ReadIngameConfiguration(Json::parse(data.dump()), out);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.pointer << " gave: " << error;
    }
    // The shipped values sit inside every bound.
    IngameConfiguration shipped;
    // The untouched data takes the same round trip, which shows that the errors above come from
    // the replaced values and not from writing and parsing.
    EXPECT_EQ(ReadIngameConfiguration(Json::parse(level.dump()), shipped), "");
}

}  // namespace
}  // namespace Orvanta
