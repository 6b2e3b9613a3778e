#pragma once
// The game's shared vocabulary: the enumerations that name states, tile
// contents, reward days, advertisement kinds and screens, the designer-set level records and
// the records generated from them while a level is set up.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace Orvanta {

// ---------------------------------------------------------------------------------------------
// Enumerations. Every one runs from 0 without gaps; the member names are part of the designer
// data (and, for DayType, of the text a reward item shows), so EnumNames below spells them.

/// State of the running level, owned and broadcast by the in-game controller.
enum class IngameState : int32_t {
    Ingame_Playing = 0,
    Ingame_Pause = 1,
    Ingame_Revive = 2,
    Ingame_GameOver = 3,  // also the value before a level starts
    Ingame_CompleteLevel = 4,
};

/// State of the character, owned by the player controller.
enum class PlayerState : int32_t {
    Player_Prepare = 0,
    Player_Living = 1,
    Player_Died = 2,
    Player_CompletedLevel = 3,
};

/// Collectible items a wall places at its item points.
enum class ItemType : int32_t { COIN = 0, MAGNET = 1 };

/// Obstacle kinds; the kind decides how the character dies.
enum class ObstacleType : int32_t {
    SPIKE_OBSTACLE = 0,
    FIRE_OBSTACLE = 1,
    ICE_OBSTACLE = 2,
    SAW_OBSTACLE = 3,
};

/// Point multipliers on a ground tile.
enum class BoosterType : int32_t {
    X2_POINT = 0,
    X3_POINT = 1,
    X4_POINT = 2,
    X5_POINT = 3,
    X6_POINT = 4,
};

/// Point traps on a ground tile; the arithmetic is Utilities'.
enum class TrapType : int32_t {
    DEVIDE_POINT_BY_2 = 0,
    DEVIDE_POINT_BY_3 = 1,
    DEVIDE_POINT_BY_4 = 2,
    DEVIDE_POINT_BY_5 = 3,
    REVERSE_POINT = 4,
};

/// The nine days of the daily reward. Every name is "DAY_" and one digit:
/// the reward item shows the digit and reads the day back from it.
enum class DayType : int32_t {
    DAY_1 = 0,
    DAY_2 = 1,
    DAY_3 = 2,
    DAY_4 = 3,
    DAY_5 = 4,
    DAY_6 = 5,
    DAY_7 = 6,
    DAY_8 = 7,
    DAY_9 = 8,
};

/// Which network shows the banner. Only ADMOB is served.
enum class BannerAdType : int32_t { NONE = 0, ADMOB = 1, ZEPHRA = 2 };

/// Networks tried for a full-screen advertisement, in list order.
enum class InterstitialAdType : int32_t { ZEPHRA = 0, ADMOB = 1 };

/// Networks tried for a rewarded advertisement, in list order.
enum class RewardedAdType : int32_t { ZEPHRA = 0, ADMOB = 1 };

/// What a completed rewarded advertisement grants.
enum class RewardedAdTarget : int32_t {
    GET_FREE_COINS = 0,
    GET_DOUBLE_COIN = 1,
    REVIVE_PLAYER = 2,
};

/// The screens known to the view manager.
enum class ViewType : int32_t {
    HOME_VIEW = 0,
    LEADERBOARD_VIEW = 1,
    DAILY_REWARD_VIEW = 2,
    LOADING_VIEW = 3,
    INGAME_VIEW = 4,
    REVIVE_VIEW = 5,
    ENDGAME_VIEW = 6,
    CHARACTER_VIEW = 7,
};

/// The member names of each enumeration, indexed by value.
template <typename E>
struct EnumNames;

#define ORVANTA_ENUM_NAMES(E, ...)                                                    \
    template <>                                                                       \
    struct EnumNames<E> {                                                             \
        static constexpr auto names = std::to_array<std::string_view>({__VA_ARGS__}); \
    }

ORVANTA_ENUM_NAMES(IngameState, "Ingame_Playing", "Ingame_Pause", "Ingame_Revive",
                   "Ingame_GameOver", "Ingame_CompleteLevel");
ORVANTA_ENUM_NAMES(PlayerState, "Player_Prepare", "Player_Living", "Player_Died",
                   "Player_CompletedLevel");
ORVANTA_ENUM_NAMES(ItemType, "COIN", "MAGNET");
ORVANTA_ENUM_NAMES(ObstacleType, "SPIKE_OBSTACLE", "FIRE_OBSTACLE", "ICE_OBSTACLE", "SAW_OBSTACLE");
ORVANTA_ENUM_NAMES(BoosterType, "X2_POINT", "X3_POINT", "X4_POINT", "X5_POINT", "X6_POINT");
ORVANTA_ENUM_NAMES(TrapType, "DEVIDE_POINT_BY_2", "DEVIDE_POINT_BY_3", "DEVIDE_POINT_BY_4",
                   "DEVIDE_POINT_BY_5", "REVERSE_POINT");
ORVANTA_ENUM_NAMES(DayType, "DAY_1", "DAY_2", "DAY_3", "DAY_4", "DAY_5", "DAY_6", "DAY_7", "DAY_8",
                   "DAY_9");
ORVANTA_ENUM_NAMES(BannerAdType, "NONE", "ADMOB", "ZEPHRA");
ORVANTA_ENUM_NAMES(InterstitialAdType, "ZEPHRA", "ADMOB");
ORVANTA_ENUM_NAMES(RewardedAdType, "ZEPHRA", "ADMOB");
ORVANTA_ENUM_NAMES(RewardedAdTarget, "GET_FREE_COINS", "GET_DOUBLE_COIN", "REVIVE_PLAYER");
ORVANTA_ENUM_NAMES(ViewType, "HOME_VIEW", "LEADERBOARD_VIEW", "DAILY_REWARD_VIEW", "LOADING_VIEW",
                   "INGAME_VIEW", "REVIVE_VIEW", "ENDGAME_VIEW", "CHARACTER_VIEW");
#undef ORVANTA_ENUM_NAMES

/// The member's name ("DAY_1", "SPIKE_OBSTACLE"); a value outside the enumeration is written
/// as its decimal number, the way the platform prints an unnamed enum value.
template <typename E>
std::string EnumName(E value) {
    const auto index = static_cast<int32_t>(value);
    const auto& names = EnumNames<E>::names;
    if (index >= 0 && static_cast<size_t>(index) < names.size()) {
        return std::string(names[static_cast<size_t>(index)]);
    }
    return std::to_string(index);
}

/// The member with exactly this name, or nothing.
template <typename E>
std::optional<E> EnumFromName(std::string_view name) {
    const auto& names = EnumNames<E>::names;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            return static_cast<E>(static_cast<int32_t>(i));
        }
    }
    return std::nullopt;
}

/// Text a multiplier tile shows: "X2" … "X6"; a value outside the table shows "X2".
std::string_view BoosterLabel(BoosterType boosterType);
/// Factor a multiplier applies (2 … 6); nothing for a value outside the table, whose landing
/// changes no points.
std::optional<int32_t> BoosterFactor(BoosterType boosterType);
/// Text a trap tile shows: "÷2" … "÷5" (U+00F7, UTF-8) or "Reverse"; a value outside the
/// table shows "÷2".
std::string_view TrapLabel(TrapType trapType);
/// Divisor of a dividing trap (2 … 5); nothing for REVERSE_POINT and for values outside the
/// table.
std::optional<int32_t> TrapDivisor(TrapType trapType);

// ---------------------------------------------------------------------------------------------
// Designer-set records (read from data/config, never changed by code). Fields are public and
// keep the designer's names; each has a read-only accessor with a capital first letter.
//
// Meshes, textures and sound clips are named by their resource name for now: the render and
// audio layers turn the names into handles when they load a scene. An empty name is "none".
// Colours are RGBA with components from 0 to 1.

/// One weighted obstacle kind of a level band.
struct ObstacleConfiguration {
    Orvanta::ObstacleType obstacleType = Orvanta::ObstacleType::SPIKE_OBSTACLE;
    float frequency = 0.1f;  // weight in the per-platform choice

    Orvanta::ObstacleType ObstacleType() const { return obstacleType; }
    float Frequency() const { return frequency; }
};

/// One weighted multiplier of a level band.
struct BoosterConfiguration {
    Orvanta::BoosterType boosterType = Orvanta::BoosterType::X2_POINT;
    float frequency = 0.1f;  // weight in the per-platform choice

    Orvanta::BoosterType BoosterType() const { return boosterType; }
    float Frequency() const { return frequency; }
};

/// One weighted trap of a level band.
struct TrapConfiguration {
    Orvanta::TrapType trapType = Orvanta::TrapType::DEVIDE_POINT_BY_2;
    float frequency = 0.1f;  // weight in the per-platform choice

    Orvanta::TrapType TrapType() const { return trapType; }
    float Frequency() const { return frequency; }
};

/// One level band: covers minLevel <= level < maxLevel. Every min/max integer pair is a
/// uniform draw with the minimum included and the maximum excluded. The defaults cover no level.
struct LevelConfiguration {
    int32_t minLevel = 1;                                     // first level of the band
    int32_t maxLevel = 1;                                     // end of the band (excluded)
    glm::vec4 backgroundTopColor{1.0f, 1.0f, 1.0f, 1.0f};     // backdrop "_TopColor"
    glm::vec4 backgroundBottomColor{1.0f, 1.0f, 1.0f, 1.0f};  // backdrop "_BottomColor"
    std::string backgroundMusicClip;                          // sound clip name; empty = none
    int32_t maxPlayerJumpingPoints = 60;                      // path samples per bounce (excluded)
    int32_t minPlayerJumpingPoints = 55;                      // path samples per bounce
    int32_t minWallAmount = 5;                                // wall slots of the tank phase
    int32_t maxWallAmount = 10;                               // (excluded)
    int32_t minWallHealthAmount = 10;                         // health of one wall
    int32_t maxWallHealthAmount = 20;                         // (excluded)
    int32_t minCoinItemAmount = 1;                            // coin items per wall
    int32_t maxCoinItemAmount = 3;                            // (excluded)
    float magnetItemFrequency = 0.1f;        // probability 0–1 of a magnet per wall
    int32_t minPlatformAmount = 15;          // platforms of the run
    int32_t maxPlatformAmount = 25;          // (excluded)
    int32_t minHorizontalDeviation = -5;     // sideways offset, world units
    int32_t maxHorizontalDeviation = 5;      // (excluded)
    int32_t minGroundAmountPerPlatform = 2;  // tiles per platform
    int32_t maxGroundAmountPerPlatform = 4;  // (excluded)
    float disableGroundFrequency = 0.05f;    // probability 0–1 of one hole
    int32_t minPointAmount = 0;              // value of a point tile
    int32_t maxPointAmount = 5;              // (excluded)
    std::vector<ObstacleConfiguration> listObstacleConfiguration;
    std::vector<BoosterConfiguration> listBoosterConfiguration;
    std::vector<TrapConfiguration> listTrapConfiguration;

    int32_t MinLevel() const { return minLevel; }
    int32_t MaxLevel() const { return maxLevel; }
    const glm::vec4& BackgroundTopColor() const { return backgroundTopColor; }
    const glm::vec4& BackgroundBottomColor() const { return backgroundBottomColor; }
    const std::string& BackgroundMusicClip() const { return backgroundMusicClip; }
    int32_t MaxPlayerJumpingPoints() const { return maxPlayerJumpingPoints; }
    int32_t MinPlayerJumpingPoints() const { return minPlayerJumpingPoints; }
    int32_t MinWallAmount() const { return minWallAmount; }
    int32_t MaxWallAmount() const { return maxWallAmount; }
    int32_t MinWallHealthAmount() const { return minWallHealthAmount; }
    int32_t MaxWallHealthAmount() const { return maxWallHealthAmount; }
    int32_t MinCoinItemAmount() const { return minCoinItemAmount; }
    int32_t MaxCoinItemAmount() const { return maxCoinItemAmount; }
    float MagnetItemFrequency() const { return magnetItemFrequency; }
    int32_t MinPlatformAmount() const { return minPlatformAmount; }
    int32_t MaxPlatformAmount() const { return maxPlatformAmount; }
    int32_t MinHorizontalDeviation() const { return minHorizontalDeviation; }
    int32_t MaxHorizontalDeviation() const { return maxHorizontalDeviation; }
    int32_t MinGroundAmountPerPlatform() const { return minGroundAmountPerPlatform; }
    int32_t MaxGroundAmountPerPlatform() const { return maxGroundAmountPerPlatform; }
    float DisableGroundFrequency() const { return disableGroundFrequency; }
    int32_t MinPointAmount() const { return minPointAmount; }
    int32_t MaxPointAmount() const { return maxPointAmount; }
    const std::vector<ObstacleConfiguration>& ListObstacleConfiguration() const {
        return listObstacleConfiguration;
    }
    const std::vector<BoosterConfiguration>& ListBoosterConfiguration() const {
        return listBoosterConfiguration;
    }
    const std::vector<TrapConfiguration>& ListTrapConfiguration() const {
        return listTrapConfiguration;
    }
};

/// One tank band: drive speeds and upgrade prices for minLevel <= level < maxLevel.
struct TankParamsConfiguration {
    int32_t minLevel = 1;                     // first level of the band
    int32_t maxLevel = 1;                     // end of the band (excluded)
    int32_t tankMovementSpeed = 15;           // world units per second forward
    int32_t tankSteeringSpeed = 15;           // steering rate
    int32_t pointToUpgradeSingleShot = 5;     // points, single-shot choice
    int32_t pointToUpgradeDoubleShot = 15;    // points, double-shot choice
    int32_t pointToUpgradeTripleShot = 30;    // points, triple-shot choice
    int32_t pointToUpgradeFireRate = 5;       // points per fire-rate upgrade
    int32_t pointToUpgradeFirePower = 15;     // points per fire-power upgrade
    int32_t pointToUpgradeFireDistance = 10;  // points per fire-distance upgrade
    float priceRisePerLevel = 0.0f;           // share of each price added per level past minLevel
    std::string tankMesh;                     // model name; empty = none
    std::string tankTexture;                  // texture name; empty = none

    int32_t MinLevel() const { return minLevel; }
    int32_t MaxLevel() const { return maxLevel; }
    int32_t TankMovementSpeed() const { return tankMovementSpeed; }
    int32_t TankSteeringSpeed() const { return tankSteeringSpeed; }
    int32_t PointToUpgradeSingleShot() const { return pointToUpgradeSingleShot; }
    int32_t PointToUpgradeDoubleShot() const { return pointToUpgradeDoubleShot; }
    int32_t PointToUpgradeTripleShot() const { return pointToUpgradeTripleShot; }
    int32_t PointToUpgradeFireRate() const { return pointToUpgradeFireRate; }
    int32_t PointToUpgradeFirePower() const { return pointToUpgradeFirePower; }
    int32_t PointToUpgradeFireDistance() const { return pointToUpgradeFireDistance; }
    float PriceRisePerLevel() const { return priceRisePerLevel; }
    const std::string& TankMesh() const { return tankMesh; }
    const std::string& TankTexture() const { return tankTexture; }
};

/// Band lookup: the first band in list order with MinLevel() <= level < MaxLevel(),
/// so overlapping bands are resolved by order. nullptr when none matches: no track is built.
const LevelConfiguration* FindLevelConfiguration(const std::vector<LevelConfiguration>& bands,
                                                 int32_t level);
/// Tank band lookup: as above, but a level no band covers uses the last band. nullptr only
/// for an empty list (designer data must hold at least one tank band).
const TankParamsConfiguration* FindTankParamsConfiguration(
    const std::vector<TankParamsConfiguration>& bands, int32_t level);

// ---------------------------------------------------------------------------------------------
// Generated records: created while a level is set up or played. Only the record writes its
// fields; each has a getter and one setter. A new record has numbers 0, flags false, lists
// absent.

/// Bounce parameters of the character, one per level.
class PlayerParams {
public:
    int32_t PlayerJumpingPoints() const { return playerJumpingPoints; }
    void SetPlayerJumpingPoints(int32_t value) { playerJumpingPoints = value; }

private:
    int32_t playerJumpingPoints = 0;  // path samples of one bounce after the start sample
};

/// One platform of the run, in track order. The three lists are the band's own lists, shared
/// and not copied: they point into the level band, which lives as long as the scene.
class PlatformParams {
public:
    bool IsEmptyPlatform() const { return isEmptyPlatform; }
    bool IsLastPlatform() const { return isLastPlatform; }
    int32_t HorizontalDeviation() const { return horizontalDeviation; }
    int32_t GroundAmount() const { return groundAmount; }
    float DisableGroundFrequency() const { return disableGroundFrequency; }
    int32_t MinPointAmount() const { return minPointAmount; }
    int32_t MaxPointAmount() const { return maxPointAmount; }
    /// The band's list, or nullptr while absent.
    const std::vector<ObstacleConfiguration>* ListObstacleConfiguration() const {
        return listObstacleConfiguration;
    }
    const std::vector<BoosterConfiguration>* ListBoosterConfiguration() const {
        return listBoosterConfiguration;
    }
    const std::vector<TrapConfiguration>* ListTrapConfiguration() const {
        return listTrapConfiguration;
    }

    void SetEmptyPlatform(bool value) { isEmptyPlatform = value; }
    void SetLastPlatform(bool value) { isLastPlatform = value; }
    void SetHorizontalDeviation(int32_t value) { horizontalDeviation = value; }
    void SetGroundAmount(int32_t value) { groundAmount = value; }
    void SetDisableGroundFrequency(float value) { disableGroundFrequency = value; }
    void SetMinPointAmount(int32_t value) { minPointAmount = value; }
    void SetMaxPointAmount(int32_t value) { maxPointAmount = value; }
    void SetListObstacleConfiguration(const std::vector<ObstacleConfiguration>* list) {
        listObstacleConfiguration = list;
    }
    void SetListBoosterConfiguration(const std::vector<BoosterConfiguration>* list) {
        listBoosterConfiguration = list;
    }
    void SetListTrapConfiguration(const std::vector<TrapConfiguration>* list) {
        listTrapConfiguration = list;
    }

private:
    bool isEmptyPlatform = false;     // first three platforms: no offset, hole or content
    bool isLastPlatform = false;      // landing on its tiles starts the jump into the tank
    int32_t horizontalDeviation = 0;  // world units along world right
    int32_t groundAmount = 0;         // tile positions
    float disableGroundFrequency = 0.0f;
    int32_t minPointAmount = 0;
    int32_t maxPointAmount = 0;
    const std::vector<ObstacleConfiguration>* listObstacleConfiguration = nullptr;
    const std::vector<BoosterConfiguration>* listBoosterConfiguration = nullptr;
    const std::vector<TrapConfiguration>* listTrapConfiguration = nullptr;
};

/// One wall slot of the tank phase, in track order.
class WallParams {
public:
    bool IsEmptyWall() const { return isEmptyWall; }
    int32_t CoinItemAmount() const { return coinItemAmount; }
    float MagnetItemFrequency() const { return magnetItemFrequency; }
    int32_t WallHealthAmount() const { return wallHealthAmount; }

    void SetEmptyWall(bool value) { isEmptyWall = value; }
    void SetCoinItemAmount(int32_t value) { coinItemAmount = value; }
    void SetMagnetItemFrequency(float value) { magnetItemFrequency = value; }
    void SetWallHealthAmount(int32_t value) { wallHealthAmount = value; }

private:
    bool isEmptyWall = false;  // the first slot shows no wall
    int32_t coinItemAmount = 0;
    float magnetItemFrequency = 0.0f;  // probability 0–1
    int32_t wallHealthAmount = 0;
};

/// The tank's drive and weapon values, filled by the upgrade panel and handed by
/// reference to the tank.
class TankParams {
public:
    int32_t MovementSpeed() const { return movementSpeed; }
    int32_t SteeringSpeed() const { return steeringSpeed; }
    int32_t ShotAmount() const { return shotAmount; }
    int32_t FireRate() const { return fireRate; }
    int32_t FirePower() const { return firePower; }
    int32_t FireDistance() const { return fireDistance; }

    void SetMovementSpeed(int32_t value) { movementSpeed = value; }
    void SetSteeringSpeed(int32_t value) { steeringSpeed = value; }
    void SetShotAmount(int32_t value) { shotAmount = value; }
    void SetFireRate(int32_t value) { fireRate = value; }
    void SetFirePower(int32_t value) { firePower = value; }
    void SetFireDistance(int32_t value) { fireDistance = value; }

private:
    int32_t movementSpeed = 0;
    int32_t steeringSpeed = 0;
    int32_t shotAmount = 0;    // bullets per shot: 1, 2 or 3; 0 while no pattern was bought
    int32_t fireRate = 0;      // shots per second
    int32_t firePower = 0;     // damage per bullet
    int32_t fireDistance = 0;  // bullet range, world units
};

}  // namespace Orvanta
