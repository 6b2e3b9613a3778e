/*
 * Reads the level and tank bands of the designer data from JSON into their structs and checks
 * them. A list goes through ReadBandList, which reads the entries one by one with a ConfigReader
 * and then hands the whole list to its validator; the caller's list changes only when both steps
 * pass. The reader checks each field alone, while the validators compare fields with each other,
 * such as a maximum with its minimum. Faults travel as text, with "" for success, and the
 * from_json overloads turn that text into a ConfigurationError for callers that convert through
 * nlohmann's own interface.
 */
#include "game/core/ConfigurationJson.h"

#include <cstdint>

#include "game/core/ConfigReader.h"

namespace Orvanta {

using Json = nlohmann::ordered_json;

// The bounds of the counts, amounts, speeds and sizes a real level needs (data/config/README.md
// lists them beside each field): past them a level allocates without end, never finishes or
// cannot be won. A maximum is excluded from its draw, so its range starts one above its
// minimum's.
constexpr float kMostWeight = 1000.0f;      // a weighted entry's frequency
constexpr int32_t kMostPoints = 1'000'000;  // an upgrade's price in points
constexpr float kMostPriceRise = 10.0f;     // a price's rise per level, as a share of itself

namespace {

// Reads the list `parent[key]` with `readOne`, then checks it with `validate`. `out` is only
// replaced when both succeed.
template <typename T, typename ReadOne, typename Validate>
std::string ReadBandList(const Json& parent, std::string_view parentPath, const char* key,
                         std::vector<T>& out, ReadOne readOne, Validate validate) {
    // Also the prefix of the entries' messages, as in "listLevelConfiguration[2].maxWallAmount:
    // ...".
    const std::string path = JsonFieldPath(parentPath, key);
    // find() on a value that is not an object just finds nothing, so without this check the
    // message would wrongly call the list missing. An empty parent path is shown as "top level".
    if (!parent.is_object()) {
        return (parentPath.empty() ? std::string("top level") : std::string(parentPath)) +
               ": must be an object (got " + DescribeJson(parent) + ")";
    }
    const auto it = parent.find(key);
    if (it == parent.end()) {
        return path + ": is required";
    }
    // A null ends up here too: the key is present, but its value is not a list.
    if (!it->is_array()) {
        return path + ": must be a list (got " + DescribeJson(*it) + ")";
    }
    // The entries start with their struct's defaults, which stay for optional fields the JSON
    // leaves out. Reading into a local list keeps `out` as it was when a later entry fails.
    std::vector<T> bands(it->size());
    for (size_t i = 0; i < it->size(); ++i) {
        std::string error = readOne((*it)[i], JsonIndexPath(path, i), bands[i]);
        if (!error.empty()) {
            return error;
        }
    }
    // Runs only once every entry has been read, so the validator sees complete bands. An empty
    // list gets this far as well and is turned down by the validators used here.
    std::string error = validate(bands, path);
    if (error.empty()) {
        out = std::move(bands);
    }
    return error;
}

// --- validation helpers: each returns "" or the message for one field ------------------------

std::string AboveMin(std::string_view path, const char* maxName, int32_t maxValue,
                     const char* minName, int32_t minValue) {
    // Equal values are rejected too, since a draw that excludes its maximum would have nothing to
    // pick from. With both wall amounts at 5 the message ends in "maxWallAmount: must be above
    // minWallAmount (5)".
    if (maxValue > minValue) {
        return {};
    }
    return JsonFieldPath(path, maxName) + ": must be above " + minName + " (" +
           std::to_string(minValue) + ")";
}

std::string Probability(std::string_view path, const char* name, float value) {
    // Written as the accepted range, so a NaN fails the comparisons and is reported instead of
    // slipping through.
    if (value >= 0.0f && value <= 1.0f) {
        return {};
    }
    return JsonFieldPath(path, name) + ": must be a probability from 0 to 1 (got " +
           FloatText(value) + ")";
}

// The shared check behind the two overloads below. A double holds every int32_t and float exactly,
// and `shown` carries the text separately so that each kind prints in its own form, -3 and not
// -3.000000.
std::string NotNegative(std::string_view path, const char* name, double value,
                        const std::string& shown) {
    if (value >= 0.0) {
        return {};
    }
    return JsonFieldPath(path, name) + ": must be 0 or more (got " + shown + ")";
}

std::string NotNegative(std::string_view path, const char* name, int32_t value) {
    return NotNegative(path, name, value, std::to_string(value));
}

std::string NotNegative(std::string_view path, const char* name, float value) {
    return NotNegative(path, name, value, FloatText(value));
}

// Works for obstacle, booster and trap entries alike, as it needs nothing but their `frequency`. A
// weight of 0 passes, and so does an empty list.
template <typename Entry>
std::string ValidateWeights(std::string_view bandPath, const char* listName,
                            const std::vector<Entry>& entries) {
    const std::string listPath = JsonFieldPath(bandPath, listName);
    for (size_t i = 0; i < entries.size(); ++i) {
        std::string error =
            NotNegative(JsonIndexPath(listPath, i), "frequency", entries[i].frequency);
        if (!error.empty()) {
            return error;
        }
    }
    return {};
}

// The first non-empty message of a sequence of checks.
template <typename... Messages>
std::string FirstProblem(Messages&&... messages) {
    // The arguments are evaluated before the call, so every check runs even when the first one
    // fails; their order only decides which message is kept. The messages are moved from, so pass
    // temporaries, not strings that are needed afterwards.
    std::string result;
    ((result.empty() ? void(result = std::move(messages)) : void()), ...);
    return result;
}

// Bridges the readers' returned messages to the exceptions that a from_json has to use. The path
// is empty, so a message starts with the bare field name. When it throws, `out` may already hold
// fields that were read before the fault.
template <typename T, typename ReadOne>
void ThrowOnError(const Json& json, T& out, ReadOne readOne) {
    std::string error = readOne(json, "", out);
    if (!error.empty()) {
        throw ConfigurationError(error);
    }
}

}  // namespace

std::string ReadObstacleConfiguration(const Json& object, std::string_view path,
                                      ObstacleConfiguration& out) {
    ConfigReader reader(object, path);
    // The type is required, because an entry without one would silently count as the default type;
    // a missing frequency keeps the struct's default.
    reader.Enum("obstacleType", out.obstacleType, true);
    reader.Float("frequency", out.frequency, 0.0f, kMostWeight);
    // Has to follow the last read: a member that no call has asked for by then counts as unknown.
    // The other readers here end the same way.
    return reader.Finish();
}

std::string ReadBoosterConfiguration(const Json& object, std::string_view path,
                                     BoosterConfiguration& out) {
    ConfigReader reader(object, path);
    reader.Enum("boosterType", out.boosterType, true);
    reader.Float("frequency", out.frequency, 0.0f, kMostWeight);
    return reader.Finish();
}

std::string ReadTrapConfiguration(const Json& object, std::string_view path,
                                  TrapConfiguration& out) {
    ConfigReader reader(object, path);
    reader.Enum("trapType", out.trapType, true);
    reader.Float("frequency", out.frequency, 0.0f, kMostWeight);
    return reader.Finish();
}

// Reads one band and checks each field alone. That a maximum lies above its minimum is left to
// ValidateLevelConfigurations, because either field may be absent and keep its default, so the
// pair can be compared only after reading.
std::string ReadLevelConfiguration(const Json& object, std::string_view path,
                                   LevelConfiguration& out) {
    ConfigReader r(object, path);
    // The limits are the type's own and are spelled out only to reach the last argument, which
    // makes the field required.
    r.Int("minLevel", out.minLevel, INT32_MIN, INT32_MAX, true);
    r.Int("maxLevel", out.maxLevel, INT32_MIN, INT32_MAX, true);
    r.Color("backgroundTopColor", out.backgroundTopColor);
    r.Color("backgroundBottomColor", out.backgroundBottomColor);
    r.Name("backgroundMusicClip", out.backgroundMusicClip);
    // The paired ranges are shifted by one so that even the highest minimum leaves room for a
    // maximum: a minimum of 119 still goes with 120. The pairs below follow the same pattern.
    r.Int("maxPlayerJumpingPoints", out.maxPlayerJumpingPoints, 11, 120);
    r.Int("minPlayerJumpingPoints", out.minPlayerJumpingPoints, 10, 119);
    r.Int("minWallAmount", out.minWallAmount, 1, 49);
    r.Int("maxWallAmount", out.maxWallAmount, 2, 50);
    r.Int("minWallHealthAmount", out.minWallHealthAmount, 1, 9999999);
    r.Int("maxWallHealthAmount", out.maxWallHealthAmount, 2, 10000000);
    // A minimum of 0 with a maximum of 1 draws 0 each time, which is how a band goes without coin
    // items.
    r.Int("minCoinItemAmount", out.minCoinItemAmount, 0, 19);
    r.Int("maxCoinItemAmount", out.maxCoinItemAmount, 1, 20);
    // Read without limits here; the validator holds it to 0 to 1, as it does
    // disableGroundFrequency.
    r.Float("magnetItemFrequency", out.magnetItemFrequency);
    r.Int("minPlatformAmount", out.minPlatformAmount, 1, 199);
    r.Int("maxPlatformAmount", out.maxPlatformAmount, 2, 200);
    // The only pair that may go below zero, so a deviation can point to either side.
    r.Int("minHorizontalDeviation", out.minHorizontalDeviation, -20, 19);
    r.Int("maxHorizontalDeviation", out.maxHorizontalDeviation, -19, 20);
    r.Int("minGroundAmountPerPlatform", out.minGroundAmountPerPlatform, 1, 9);
    r.Int("maxGroundAmountPerPlatform", out.maxGroundAmountPerPlatform, 2, 10);
    r.Float("disableGroundFrequency", out.disableGroundFrequency);
    r.Int("minPointAmount", out.minPointAmount, 0, 9999);
    r.Int("maxPointAmount", out.maxPointAmount, 1, 10000);
    // The entry readers have the signature that List expects of its callback, so a fault inside an
    // entry carries its full path, such as
    // "listLevelConfiguration[0].listObstacleConfiguration[2].frequency".
    r.List("listObstacleConfiguration", out.listObstacleConfiguration, ReadObstacleConfiguration);
    r.List("listBoosterConfiguration", out.listBoosterConfiguration, ReadBoosterConfiguration);
    r.List("listTrapConfiguration", out.listTrapConfiguration, ReadTrapConfiguration);
    return r.Finish();
}

std::string ReadTankParamsConfiguration(const Json& object, std::string_view path,
                                        TankParamsConfiguration& out) {
    ConfigReader r(object, path);
    r.Int("minLevel", out.minLevel, INT32_MIN, INT32_MAX, true);
    r.Int("maxLevel", out.maxLevel, INT32_MIN, INT32_MAX, true);
    // Movement needs at least 1, while a steering speed of 0 is accepted.
    r.Int("tankMovementSpeed", out.tankMovementSpeed, 1, 100);
    r.Int("tankSteeringSpeed", out.tankSteeringSpeed, 0, 100);
    // A price of 0 is allowed and makes the upgrade free.
    r.Int("pointToUpgradeSingleShot", out.pointToUpgradeSingleShot, 0, kMostPoints);
    r.Int("pointToUpgradeDoubleShot", out.pointToUpgradeDoubleShot, 0, kMostPoints);
    r.Int("pointToUpgradeTripleShot", out.pointToUpgradeTripleShot, 0, kMostPoints);
    r.Int("pointToUpgradeFireRate", out.pointToUpgradeFireRate, 0, kMostPoints);
    r.Int("pointToUpgradeFirePower", out.pointToUpgradeFirePower, 0, kMostPoints);
    r.Int("pointToUpgradeFireDistance", out.pointToUpgradeFireDistance, 0, kMostPoints);
    // A share and not a percentage: 0.1 stands for a rise of a tenth per level.
    r.Float("priceRisePerLevel", out.priceRisePerLevel, 0.0f, kMostPriceRise);
    r.Name("tankMesh", out.tankMesh);
    r.Name("tankTexture", out.tankTexture);
    return r.Finish();
}

// The list's key is fixed here; `parentPath` only goes in front of it in messages and does not
// select anything inside `parent`.
std::string ReadLevelConfigurations(const Json& parent, std::vector<LevelConfiguration>& out,
                                    std::string_view parentPath) {
    return ReadBandList(parent, parentPath, "listLevelConfiguration", out, ReadLevelConfiguration,
                        ValidateLevelConfigurations);
}

std::string ReadTankParamsConfigurations(const Json& parent,
                                         std::vector<TankParamsConfiguration>& out,
                                         std::string_view parentPath) {
    return ReadBandList(parent, parentPath, "listTankParamsConfiguration", out,
                        ReadTankParamsConfiguration, ValidateTankParamsConfigurations);
}

// Works on the structs alone, so it can check bands whatever their source. It covers the relations
// between fields, the probabilities and the weights; the upper limits of the counts are enforced
// while reading.
std::string ValidateLevelConfigurations(const std::vector<LevelConfiguration>& bands,
                                        std::string_view path) {
    if (bands.empty()) {
        return std::string(path) + ": must not be empty";
    }
    // Each band is checked on its own, and the first one with a problem ends the check.
    for (size_t i = 0; i < bands.size(); ++i) {
        const LevelConfiguration& b = bands[i];
        const std::string p = JsonIndexPath(path, i);
        // The order of the checks is the order of priority: a band with both a bad level range and
        // a bad wall amount reports maxLevel.
        std::string error = FirstProblem(
            AboveMin(p, "maxLevel", b.maxLevel, "minLevel", b.minLevel),
            AboveMin(p, "maxPlayerJumpingPoints", b.maxPlayerJumpingPoints,
                     "minPlayerJumpingPoints", b.minPlayerJumpingPoints),
            AboveMin(p, "maxWallAmount", b.maxWallAmount, "minWallAmount", b.minWallAmount),
            AboveMin(p, "maxWallHealthAmount", b.maxWallHealthAmount, "minWallHealthAmount",
                     b.minWallHealthAmount),
            AboveMin(p, "maxCoinItemAmount", b.maxCoinItemAmount, "minCoinItemAmount",
                     b.minCoinItemAmount),
            Probability(p, "magnetItemFrequency", b.magnetItemFrequency),
            AboveMin(p, "maxPlatformAmount", b.maxPlatformAmount, "minPlatformAmount",
                     b.minPlatformAmount),
            AboveMin(p, "maxHorizontalDeviation", b.maxHorizontalDeviation,
                     "minHorizontalDeviation", b.minHorizontalDeviation),
            AboveMin(p, "maxGroundAmountPerPlatform", b.maxGroundAmountPerPlatform,
                     "minGroundAmountPerPlatform", b.minGroundAmountPerPlatform),
            Probability(p, "disableGroundFrequency", b.disableGroundFrequency),
            AboveMin(p, "maxPointAmount", b.maxPointAmount, "minPointAmount", b.minPointAmount),
            ValidateWeights(p, "listObstacleConfiguration", b.listObstacleConfiguration),
            ValidateWeights(p, "listBoosterConfiguration", b.listBoosterConfiguration),
            ValidateWeights(p, "listTrapConfiguration", b.listTrapConfiguration));
        if (!error.empty()) {
            return error;
        }
    }
    return {};
}

// The tank counterpart of the check above. The level range is the only pair to compare; the speeds
// and prices just must not be negative, which is looser than the reader's limits: a movement speed
// of 0 passes here but not there.
std::string ValidateTankParamsConfigurations(const std::vector<TankParamsConfiguration>& bands,
                                             std::string_view path) {
    if (bands.empty()) {
        return std::string(path) + ": must not be empty";
    }
    for (size_t i = 0; i < bands.size(); ++i) {
        const TankParamsConfiguration& b = bands[i];
        const std::string p = JsonIndexPath(path, i);
        std::string error = FirstProblem(
            AboveMin(p, "maxLevel", b.maxLevel, "minLevel", b.minLevel),
            NotNegative(p, "tankMovementSpeed", b.tankMovementSpeed),
            NotNegative(p, "tankSteeringSpeed", b.tankSteeringSpeed),
            NotNegative(p, "pointToUpgradeSingleShot", b.pointToUpgradeSingleShot),
            NotNegative(p, "pointToUpgradeDoubleShot", b.pointToUpgradeDoubleShot),
            NotNegative(p, "pointToUpgradeTripleShot", b.pointToUpgradeTripleShot),
            NotNegative(p, "pointToUpgradeFireRate", b.pointToUpgradeFireRate),
            NotNegative(p, "pointToUpgradeFirePower", b.pointToUpgradeFirePower),
            NotNegative(p, "pointToUpgradeFireDistance", b.pointToUpgradeFireDistance));
        if (!error.empty()) {
            return error;
        }
    }
    return {};
}

// nlohmann finds these overloads by name through the argument's namespace, so both the name and
// the namespace have to stay for json.get<T>() to work.
void from_json(const Json& json, ObstacleConfiguration& out) {
    ThrowOnError(json, out, ReadObstacleConfiguration);
}
void from_json(const Json& json, BoosterConfiguration& out) {
    ThrowOnError(json, out, ReadBoosterConfiguration);
}
void from_json(const Json& json, TrapConfiguration& out) {
    ThrowOnError(json, out, ReadTrapConfiguration);
}
// Converts a single band, nested lists included, with the reader's field checks; the comparisons
// between fields belong to the list validators and do not run here.
void from_json(const Json& json, LevelConfiguration& out) {
    ThrowOnError(json, out, ReadLevelConfiguration);
}
void from_json(const Json& json, TankParamsConfiguration& out) {
    ThrowOnError(json, out, ReadTankParamsConfiguration);
}

}  // namespace Orvanta
