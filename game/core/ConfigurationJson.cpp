#include "game/core/ConfigurationJson.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/platform/CharConv.h"

namespace Orvanta {

using Json = nlohmann::ordered_json;

std::string DescribeJson(const Json& value) {
    if (value.is_number() || value.is_boolean()) {
        return value.dump();
    }
    if (value.is_string()) {
        std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
        return text.size() > 40 ? "a text" : text;
    }
    return std::string(value.is_array() ? "a list" : value.is_object() ? "an object" : "null");
}

std::string JsonFieldPath(std::string_view path, std::string_view field) {
    std::string result(path);
    if (!result.empty()) {
        result += '.';
    }
    result += field;
    return result;
}

std::string JsonIndexPath(std::string_view path, std::size_t index) {
    return std::string(path) + "[" + std::to_string(index) + "]";
}

std::string JoinNames(std::span<const std::string_view> names) {
    std::string list;
    for (std::string_view name : names) {
        if (!list.empty()) {
            list += ", ";
        }
        list += name;
    }
    return list;
}

JsonObjectReader::JsonObjectReader(const Json& object, std::string_view path,
                                   std::string_view unnamed)
    : object_(object), path_(path) {
    if (!object.is_object()) {
        error_ = std::string(path_.empty() ? unnamed : std::string_view(path_)) +
                 ": must be an object (got " + DescribeJson(object) + ")";
    }
}

std::string JsonObjectReader::Finish() const {
    if (!error_.empty()) {
        return error_;
    }
    for (const auto& member : object_.items()) {
        const std::string& key = member.key();
        if (key.starts_with("//")) {
            continue;
        }
        bool known = false;
        for (std::string_view k : known_) {
            known = known || k == key;
        }
        if (!known) {
            return JsonFieldPath(path_, key) + ": unknown field";
        }
    }
    return missingRequired_;
}

const Json* JsonObjectReader::Find(const char* key, bool required) {
    known_.emplace_back(key);
    if (!error_.empty()) {
        return nullptr;
    }
    const auto it = object_.find(key);
    if (it == object_.end()) {
        if (required && missingRequired_.empty()) {
            missingRequired_ = JsonFieldPath(path_, key) + ": required";
        }
        return nullptr;
    }
    return &*it;
}

void JsonObjectReader::Fail(const char* key, const std::string& rule) {
    error_ = JsonFieldPath(path_, key) + ": " + rule;
}

void JsonObjectReader::FailWith(std::string message) {
    if (!message.empty()) {
        error_ = std::move(message);
    }
}

namespace {

std::string FloatText(float value) {
    char buffer[32];
    const auto result = engine::ToChars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The level records' field kinds.
class ObjectReader : public JsonObjectReader {
public:
    ObjectReader(const Json& object, std::string_view path)
        : JsonObjectReader(object, path, "record") {}

    void Int(const char* key, int32_t& out, bool required = false) {
        const Json* value = Find(key, required);
        if (value == nullptr) {
            return;
        }
        if (!value->is_number_integer()) {
            Fail(key, "must be a whole number (got " + DescribeJson(*value) + ")");
            return;
        }
        const bool fits =
            value->is_number_unsigned()
                ? value->get<uint64_t>() <= uint64_t{INT32_MAX}
                : value->get<int64_t>() >= INT32_MIN && value->get<int64_t>() <= INT32_MAX;
        if (!fits) {
            Fail(key,
                 "must be between -2147483648 and 2147483647 (got " + DescribeJson(*value) + ")");
            return;
        }
        out = static_cast<int32_t>(value->get<int64_t>());
    }

    void Float(const char* key, float& out) {
        const Json* value = Find(key, false);
        if (value == nullptr) {
            return;
        }
        if (!value->is_number()) {
            Fail(key, "must be a number (got " + DescribeJson(*value) + ")");
            return;
        }
        const double number = value->get<double>();
        if (!(std::fabs(number) <= std::numeric_limits<float>::max())) {
            Fail(key,
                 "must be a number in single-precision range (got " + DescribeJson(*value) + ")");
            return;
        }
        out = static_cast<float>(number);
    }

    // A resource name; null means none, like an absent field.
    void Name(const char* key, std::string& out) {
        const Json* value = Find(key, false);
        if (value == nullptr) {
            return;
        }
        if (value->is_null()) {
            out.clear();
        } else if (value->is_string()) {
            out = value->get<std::string>();
        } else {
            Fail(key, "must be a resource name or null (got " + DescribeJson(*value) + ")");
        }
    }

    void Color(const char* key, glm::vec4& out) {
        const Json* value = Find(key, false);
        if (value == nullptr) {
            return;
        }
        bool good = value->is_array() && value->size() == 4;
        glm::vec4 color{};
        for (size_t i = 0; good && i < 4; ++i) {
            const Json& component = (*value)[i];
            good = component.is_number() && component.get<double>() >= 0.0 &&
                   component.get<double>() <= 1.0;
            if (good) {
                color[static_cast<glm::length_t>(i)] = component.get<float>();
            }
        }
        if (!good) {
            Fail(key, "must be [r, g, b, a] with components from 0 to 1 (got " +
                          value->dump(-1, ' ', false, Json::error_handler_t::replace) + ")");
            return;
        }
        out = color;
    }
};

// Reads the list `parent[key]` with `readOne`, then checks it with `validate`. `out` is only
// replaced when both succeed.
template <typename T, typename ReadOne, typename Validate>
std::string ReadBandList(const Json& parent, std::string_view parentPath, const char* key,
                         std::vector<T>& out, ReadOne readOne, Validate validate) {
    const std::string path = JsonFieldPath(parentPath, key);
    if (!parent.is_object()) {
        return (parentPath.empty() ? std::string("top level") : std::string(parentPath)) +
               ": must be an object (got " + DescribeJson(parent) + ")";
    }
    const auto it = parent.find(key);
    if (it == parent.end()) {
        return path + ": required";
    }
    if (!it->is_array()) {
        return path + ": must be a list (got " + DescribeJson(*it) + ")";
    }
    std::vector<T> bands(it->size());
    for (size_t i = 0; i < it->size(); ++i) {
        std::string error = readOne((*it)[i], JsonIndexPath(path, i), bands[i]);
        if (!error.empty()) {
            return error;
        }
    }
    std::string error = validate(bands, path);
    if (error.empty()) {
        out = std::move(bands);
    }
    return error;
}

// --- validation helpers: each returns "" or the message for one field ------------------------

std::string AboveMin(std::string_view path, const char* maxName, int32_t maxValue,
                     const char* minName, int32_t minValue) {
    if (maxValue > minValue) {
        return {};
    }
    return JsonFieldPath(path, maxName) + ": must be above " + minName + " (" +
           std::to_string(minValue) + ")";
}

std::string Probability(std::string_view path, const char* name, float value) {
    if (value >= 0.0f && value <= 1.0f) {
        return {};
    }
    return JsonFieldPath(path, name) + ": must be a probability from 0 to 1 (got " +
           FloatText(value) + ")";
}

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
    std::string result;
    ((result.empty() ? void(result = std::move(messages)) : void()), ...);
    return result;
}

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
    ObjectReader reader(object, path);
    reader.Enum("obstacleType", out.obstacleType, true);
    reader.Float("frequency", out.frequency);
    return reader.Finish();
}

std::string ReadBoosterConfiguration(const Json& object, std::string_view path,
                                     BoosterConfiguration& out) {
    ObjectReader reader(object, path);
    reader.Enum("boosterType", out.boosterType, true);
    reader.Float("frequency", out.frequency);
    return reader.Finish();
}

std::string ReadTrapConfiguration(const Json& object, std::string_view path,
                                  TrapConfiguration& out) {
    ObjectReader reader(object, path);
    reader.Enum("trapType", out.trapType, true);
    reader.Float("frequency", out.frequency);
    return reader.Finish();
}

std::string ReadLevelConfiguration(const Json& object, std::string_view path,
                                   LevelConfiguration& out) {
    ObjectReader r(object, path);
    r.Int("minLevel", out.minLevel, true);
    r.Int("maxLevel", out.maxLevel, true);
    r.Color("backgroundTopColor", out.backgroundTopColor);
    r.Color("backgroundBottomColor", out.backgroundBottomColor);
    r.Name("backgroundMusicClip", out.backgroundMusicClip);
    r.Int("maxPlayerJumpingPoints", out.maxPlayerJumpingPoints);
    r.Int("minPlayerJumpingPoints", out.minPlayerJumpingPoints);
    r.Int("minWallAmount", out.minWallAmount);
    r.Int("maxWallAmount", out.maxWallAmount);
    r.Int("minWallHealthAmount", out.minWallHealthAmount);
    r.Int("maxWallHealthAmount", out.maxWallHealthAmount);
    r.Int("minCoinItemAmount", out.minCoinItemAmount);
    r.Int("maxCoinItemAmount", out.maxCoinItemAmount);
    r.Float("magnetItemFrequency", out.magnetItemFrequency);
    r.Int("minPlatformAmount", out.minPlatformAmount);
    r.Int("maxPlatformAmount", out.maxPlatformAmount);
    r.Int("minHorizontalDeviation", out.minHorizontalDeviation);
    r.Int("maxHorizontalDeviation", out.maxHorizontalDeviation);
    r.Int("minGroundAmountPerPlatform", out.minGroundAmountPerPlatform);
    r.Int("maxGroundAmountPerPlatform", out.maxGroundAmountPerPlatform);
    r.Float("disableGroundFrequency", out.disableGroundFrequency);
    r.Int("minPointAmount", out.minPointAmount);
    r.Int("maxPointAmount", out.maxPointAmount);
    r.List("listObstacleConfiguration", out.listObstacleConfiguration, ReadObstacleConfiguration);
    r.List("listBoosterConfiguration", out.listBoosterConfiguration, ReadBoosterConfiguration);
    r.List("listTrapConfiguration", out.listTrapConfiguration, ReadTrapConfiguration);
    return r.Finish();
}

std::string ReadTankParamsConfiguration(const Json& object, std::string_view path,
                                        TankParamsConfiguration& out) {
    ObjectReader r(object, path);
    r.Int("minLevel", out.minLevel, true);
    r.Int("maxLevel", out.maxLevel, true);
    r.Int("tankMovementSpeed", out.tankMovementSpeed);
    r.Int("tankSteeringSpeed", out.tankSteeringSpeed);
    r.Int("pointToUpgradeSingleShot", out.pointToUpgradeSingleShot);
    r.Int("pointToUpgradeDoubleShot", out.pointToUpgradeDoubleShot);
    r.Int("pointToUpgradeTripleShot", out.pointToUpgradeTripleShot);
    r.Int("pointToUpgradeFireRate", out.pointToUpgradeFireRate);
    r.Int("pointToUpgradeFirePower", out.pointToUpgradeFirePower);
    r.Int("pointToUpgradeFireDistance", out.pointToUpgradeFireDistance);
    r.Name("tankMesh", out.tankMesh);
    r.Name("tankTexture", out.tankTexture);
    return r.Finish();
}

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

std::string ValidateLevelConfigurations(const std::vector<LevelConfiguration>& bands,
                                        std::string_view path) {
    if (bands.empty()) {
        return std::string(path) + ": must not be empty";
    }
    for (size_t i = 0; i < bands.size(); ++i) {
        const LevelConfiguration& b = bands[i];
        const std::string p = JsonIndexPath(path, i);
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

void from_json(const Json& json, ObstacleConfiguration& out) {
    ThrowOnError(json, out, ReadObstacleConfiguration);
}
void from_json(const Json& json, BoosterConfiguration& out) {
    ThrowOnError(json, out, ReadBoosterConfiguration);
}
void from_json(const Json& json, TrapConfiguration& out) {
    ThrowOnError(json, out, ReadTrapConfiguration);
}
void from_json(const Json& json, LevelConfiguration& out) {
    ThrowOnError(json, out, ReadLevelConfiguration);
}
void from_json(const Json& json, TankParamsConfiguration& out) {
    ThrowOnError(json, out, ReadTankParamsConfiguration);
}

}  // namespace Orvanta
