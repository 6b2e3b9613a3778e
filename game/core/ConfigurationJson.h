#pragma once
// Reads the designer-set level records from data/config JSON and checks the rules
// the designer data must keep. Fields use the records' names exactly; enum values are member
// names ("SPIKE_OBSTACLE"); colours are [r, g, b, a] with components from 0 to 1; meshes,
// textures and clips are resource names (a string, or null for none). A missing field keeps
// the record's default, except the ones marked required below. Members whose name starts with
// "//" are comments and skipped; any other unknown member is an error, so a misspelt field
// cannot silently fall back to its default.
//
// Every function returns "" on success, else one message "<field path>: <rule>", for example
// "listLevelConfiguration[2].maxLevel: must be above minLevel (5)". The scene builder puts the
// file name in front.

#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/CustomType.h"

namespace Orvanta {

/// Thrown only by the from_json overloads below; what() is the message described above.
class ConfigurationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One record from one JSON object. `path` names the object in messages
// ("listLevelConfiguration[2]"). On failure `out` may be partly filled.

/// Required: obstacleType. Optional: frequency.
std::string ReadObstacleConfiguration(const nlohmann::ordered_json& object, std::string_view path,
                                      ObstacleConfiguration& out);
/// Required: boosterType. Optional: frequency.
std::string ReadBoosterConfiguration(const nlohmann::ordered_json& object, std::string_view path,
                                     BoosterConfiguration& out);
/// Required: trapType. Optional: frequency.
std::string ReadTrapConfiguration(const nlohmann::ordered_json& object, std::string_view path,
                                  TrapConfiguration& out);
/// Required: minLevel, maxLevel. Everything else optional, lists included (absent = empty).
std::string ReadLevelConfiguration(const nlohmann::ordered_json& object, std::string_view path,
                                   LevelConfiguration& out);
/// Required: minLevel, maxLevel.
std::string ReadTankParamsConfiguration(const nlohmann::ordered_json& object, std::string_view path,
                                        TankParamsConfiguration& out);

/// Reads the required list "listLevelConfiguration" of `parent` (the in-game scene's data) and
/// validates it. `parentPath` names `parent` in messages ("" for a file's top level).
std::string ReadLevelConfigurations(const nlohmann::ordered_json& parent,
                                    std::vector<LevelConfiguration>& out,
                                    std::string_view parentPath = "");
/// Same for the required list "listTankParamsConfiguration".
std::string ReadTankParamsConfigurations(const nlohmann::ordered_json& parent,
                                         std::vector<TankParamsConfiguration>& out,
                                         std::string_view parentPath = "");

/// Rules for level bands: the list is not empty; in every band maxLevel is above minLevel and
/// the maximum of every other min/max pair is above its minimum (the draws exclude the
/// maximum); the probabilities magnetItemFrequency and disableGroundFrequency lie in 0–1; every
/// weighted entry's frequency is 0 or more. `path` names the list.
std::string ValidateLevelConfigurations(const std::vector<LevelConfiguration>& bands,
                                        std::string_view path = "listLevelConfiguration");
/// Rules for tank bands: the list is not empty (a level past every band uses the last one);
/// maxLevel is above minLevel; speeds and prices are 0 or more.
std::string ValidateTankParamsConfigurations(const std::vector<TankParamsConfiguration>& bands,
                                             std::string_view path = "listTankParamsConfiguration");

// For `json.get<T>()`: the same readers, throwing ConfigurationError instead of returning.
void from_json(const nlohmann::ordered_json& json, ObstacleConfiguration& out);
void from_json(const nlohmann::ordered_json& json, BoosterConfiguration& out);
void from_json(const nlohmann::ordered_json& json, TrapConfiguration& out);
void from_json(const nlohmann::ordered_json& json, LevelConfiguration& out);
void from_json(const nlohmann::ordered_json& json, TankParamsConfiguration& out);

// --- The pieces the readers above are made of, for other designer files read the same way ------

/// What the designer wrote, short enough for one message line.
std::string DescribeJson(const nlohmann::ordered_json& value);
/// "path.field", or just "field" when `path` is empty.
std::string JsonFieldPath(std::string_view path, std::string_view field);
/// "path[index]".
std::string JsonIndexPath(std::string_view path, std::size_t index);
/// "A, B, C".
std::string JoinNames(std::span<const std::string_view> names);

/// One enum value by member name; "" or "<path>: must be one of <members> (got <value>)".
template <typename E>
std::string ReadEnumValue(const nlohmann::ordered_json& value, std::string_view path, E& out) {
    std::optional<E> member;
    if (value.is_string()) {
        member = EnumFromName<E>(value.get<std::string>());
    }
    if (!member) {
        return std::string(path) + ": must be one of " + JoinNames(EnumNames<E>::names) + " (got " +
               DescribeJson(value) + ")";
    }
    out = *member;
    return {};
}

/// Reads the members of one JSON object into a record. The first wrong value wins; a missing
/// required field is reported only when nothing else is wrong, because a misspelt name shows
/// up both as an unknown member and as a missing field, and the unknown one says more. A
/// reader adds its own field kinds on top of Find and Fail.
class JsonObjectReader {
public:
    using Json = nlohmann::ordered_json;

    /// `path` names the object in messages; `unnamed` stands for an empty path in the message
    /// given when `object` is not an object at all.
    JsonObjectReader(const Json& object, std::string_view path, std::string_view unnamed);

    template <typename E>
    void Enum(const char* key, E& out, bool required = false) {
        if (const Json* value = Find(key, required)) {
            FailWith(ReadEnumValue(*value, JsonFieldPath(path_, key), out));
        }
    }

    /// A list whose items `readItem(item, itemPath, out)` reads, returning "" or its message.
    /// `out` is only replaced when every item reads.
    template <typename T, typename ReadItem>
    void List(const char* key, std::vector<T>& out, ReadItem readItem) {
        const Json* value = Find(key, false);
        if (value == nullptr) {
            return;
        }
        if (!value->is_array()) {
            Fail(key, "must be a list (got " + DescribeJson(*value) + ")");
            return;
        }
        const std::string listPath = JsonFieldPath(path_, key);
        std::vector<T> items(value->size());
        for (std::size_t i = 0; i < value->size() && error_.empty(); ++i) {
            FailWith(readItem((*value)[i], JsonIndexPath(listPath, i), items[i]));
        }
        if (error_.empty()) {
            out = std::move(items);
        }
    }

    /// The first problem, or "" when the object was read completely.
    std::string Finish() const;

protected:
    /// The member's value, or nullptr when it is absent or an earlier problem stopped reading.
    const Json* Find(const char* key, bool required);
    /// Records "<path of key>: <rule>".
    void Fail(const char* key, const std::string& rule);
    /// Records a whole message, if there is one.
    void FailWith(std::string message);

private:
    const Json& object_;
    std::string path_;
    std::string error_;
    std::string missingRequired_;
    std::vector<std::string_view> known_;
};

}  // namespace Orvanta
