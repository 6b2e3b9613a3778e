#pragma once
// Reads one object of a scene's designer data (data/config/<scene>.json) into fields, checking
// each value's type and range. The first fault wins and is kept as one message
// "<path>.<field>: <rule>"; a missing field keeps the field's default unless it is required,
// and a member nobody reads is a fault too, so a misspelt name cannot fall back silently.
// Members whose name starts with "//" are comments.

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

namespace Orvanta {

class ConfigReader {
public:
    using Json = nlohmann::ordered_json;

    /// `path` names the object in messages ("" for a file's top level).
    ConfigReader(const Json& object, std::string path);

    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

    void Int(const char* key, int32_t& out, int32_t min = std::numeric_limits<int32_t>::min(),
             int32_t max = std::numeric_limits<int32_t>::max());
    /// A number from `min` to `max` (both included).
    void Float(const char* key, float& out, float min = std::numeric_limits<float>::lowest(),
               float max = std::numeric_limits<float>::max());
    void Text(const char* key, std::string& out, bool required = false);
    /// [r, g, b, a] with components from 0 to 1.
    void Color(const char* key, glm::vec4& out);
    /// A list of colours; at least `minCount` of them.
    void ColorList(const char* key, std::vector<glm::vec4>& out, std::size_t minCount);
    /// A required member that must be an object or a list; nullptr (fault kept) otherwise.
    const Json* Object(const char* key);
    const Json* List(const char* key);
    /// Marks a member as read by someone else, so it does not count as unknown.
    void Claim(const char* key);

    /// Records a fault of `key` (the first fault wins).
    void Fail(std::string_view key, const std::string& rule);
    /// The path of `key` in messages.
    std::string PathOf(std::string_view key) const;
    /// Faults members that nothing read or claimed; call once, after the last read.
    void RejectUnknown();

private:
    const Json* Find(const char* key, bool required);

    const Json& object_;
    std::string path_;
    std::string error_;
    std::vector<std::string> read_;
};

/// Reads and parses a JSON file; "" on success, else "<file>: <what went wrong>".
std::string LoadJsonFile(const std::string& file, nlohmann::ordered_json& out);

}  // namespace Orvanta
