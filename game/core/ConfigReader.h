#pragma once
// The one reader of designer data (data/config/*.json): reads the members of one JSON object
// into fields, checking each value's kind and range. Fields use the records' names exactly;
// enum values are member names ("SPIKE_OBSTACLE"); colours are [r, g, b, a] with components
// from 0 to 1; resource names are a text, or null for none. Members whose name starts with
// "//" are comments. A missing field keeps the field's default unless it is required, and a
// member nobody reads is a fault, so a misspelt name cannot fall back silently.
//
// The first fault wins and is kept as one message "<path>.<field>: <rule>"; the loader puts
// the file in front ("data/config/ingame.json: ingameManager.testingLevel: must be ..."). A
// missing required field is reported only when nothing else is wrong, because a misspelt name
// shows up both as an unknown member and as a missing field, and the unknown one says more.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "game/core/CustomType.h"

namespace Orvanta {

/// What the designer wrote, short enough for one message line.
std::string DescribeJson(const nlohmann::ordered_json& value);
/// A designer's text as it may stand in a one-line message: control characters and bad UTF-8
/// escaped the JSON way, the rest as it is.
std::string ShownText(std::string_view text);
/// "path.field", or just "field" when `path` is empty; the field as ShownText shows it.
std::string JsonFieldPath(std::string_view path, std::string_view field);
/// "path[index]".
std::string JsonIndexPath(std::string_view path, std::size_t index);
/// "A, B, C".
std::string JoinNames(std::span<const std::string_view> names);
/// A float in its shortest round-trip text ("4.5", "5").
std::string FloatText(float value);

/// One value out of `names` (its index); "" or "<path>: must be one of <names> (got <value>)".
template <typename E>
std::string ReadNamedValue(const nlohmann::ordered_json& value, std::string_view path,
                           std::span<const std::string_view> names, E& out) {
    for (std::size_t i = 0; value.is_string() && i < names.size(); ++i) {
        if (value.get_ref<const std::string&>() == names[i]) {
            out = static_cast<E>(i);
            return {};
        }
    }
    return std::string(path) + ": must be one of " + JoinNames(names) + " (got " +
           DescribeJson(value) + ")";
}

/// One enum value by member name.
template <typename E>
std::string ReadEnumValue(const nlohmann::ordered_json& value, std::string_view path, E& out) {
    return ReadNamedValue(value, path, EnumNames<E>::names, out);
}

class ConfigReader {
public:
    using Json = nlohmann::ordered_json;

    /// `path` names the object in messages ("" for a file's top level).
    ConfigReader(const Json& object, std::string_view path);

    /// No fault so far, a missing required field included.
    bool Ok() const { return error_.empty() && missingRequired_.empty(); }
    /// The first fault, or "" when the object was read completely; faults unknown members, so
    /// call it after the last read.
    std::string Finish() const;

    /// A whole number from `min` to `max` (both included).
    void Int(const char* key, int32_t& out, int32_t min = std::numeric_limits<int32_t>::min(),
             int32_t max = std::numeric_limits<int32_t>::max(), bool required = false);
    /// A number from `min` to `max` (both included).
    void Float(const char* key, float& out, float min = std::numeric_limits<float>::lowest(),
               float max = std::numeric_limits<float>::max());
    void Text(const char* key, std::string& out, bool required = false);
    /// A resource name; null means none, like an absent field.
    void Name(const char* key, std::string& out);
    /// [r, g, b, a] with components from 0 to 1.
    void Color(const char* key, glm::vec4& out);
    /// A list of colours; at least `minCount` of them (required when `minCount` > 0).
    void ColorList(const char* key, std::vector<glm::vec4>& out, std::size_t minCount);

    template <typename E>
    void Enum(const char* key, E& out, bool required = false) {
        if (const Json* value = Find(key, required)) {
            FailWith(ReadEnumValue(*value, JsonFieldPath(path_, key), out));
        }
    }
    /// One of `names`, stored as its index.
    template <typename E>
    void OneOf(const char* key, E& out, std::span<const std::string_view> names) {
        if (const Json* value = Find(key, false)) {
            FailWith(ReadNamedValue(*value, JsonFieldPath(path_, key), names, out));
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
        std::string error;
        for (std::size_t i = 0; i < value->size() && error.empty(); ++i) {
            error = readItem((*value)[i], JsonIndexPath(listPath, i), items[i]);
        }
        if (error.empty()) {
            out = std::move(items);
        }
        FailWith(std::move(error));
    }
    template <typename E>
    void EnumList(const char* key, std::vector<E>& out) {
        List(key, out, ReadEnumValue<E>);
    }

    /// A required member that must be an object or a list; nullptr (fault kept) otherwise.
    const Json* Object(const char* key);
    const Json* List(const char* key);
    /// Marks a member as read by someone else, so it does not count as unknown.
    void Claim(const char* key);

    /// Records "<path of key>: <rule>" (the first fault wins).
    void Fail(std::string_view key, const std::string& rule);
    /// Records a whole message, if there is one.
    void FailWith(std::string message);
    /// The path of `key` in messages.
    std::string PathOf(std::string_view key) const { return JsonFieldPath(path_, key); }

private:
    /// The member's value, or nullptr when it is absent or an earlier fault stopped reading.
    const Json* Find(const char* key, bool required);

    const Json& object_;
    std::string path_;
    std::string error_;
    std::string missingRequired_;
    std::vector<std::string> known_;
};

/// Reads and parses a JSON file; "" on success, else "<file>: <what went wrong>".
std::string LoadJsonFile(const std::string& file, nlohmann::ordered_json& out);

/// Loads `file` and reads it into `out` with `read` (a ReadX(json, out) of the configuration):
/// "" when both worked, else the error, the reader's behind the file's name. The one loader of
/// every designer-data file.
template <typename T, typename Read>
std::string LoadConfigurationFile(const std::string& file, T& out, Read read) {
    nlohmann::ordered_json json;
    if (std::string error = LoadJsonFile(file, json); !error.empty()) {
        return error;
    }
    if (std::string error = read(json, out); !error.empty()) {
        return file + ": " + error;
    }
    return "";
}

}  // namespace Orvanta
