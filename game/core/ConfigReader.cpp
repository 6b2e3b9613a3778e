/*
 * Reads one JSON object member by member into caller-owned fields and turns the first problem into
 * a message. The typed reads go through Find, which notes the key as known and returns nullptr
 * once a fault is kept, so later reads fall through without changing their fields. A value that
 * fails its check leaves the field as it was. Finish then compares the object's members with the
 * noted keys, which is why it must come last. The free functions build the paths and value
 * descriptions for those messages.
 */
#include "game/core/ConfigReader.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/CharConv.h"
#include "engine/platform/JsonText.h"

namespace Orvanta {

using Json = nlohmann::ordered_json;

// The replace handler matters because dump() throws on invalid UTF-8 by default. The limit of 40
// counts the quotes and escapes: 38 plain characters are still shown, 39 become "a text".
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

std::string ShownText(std::string_view text) {
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        // Bytes from 0x80 up are negative where char is signed, so the comparison needs the cast.
        return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f;
    });
    if (plain) {
        return std::string(text);
    }
    // dump() wraps the text in quotes, which the substr below cuts off again.
    const std::string quoted =
        Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
    return quoted.substr(1, quoted.size() - 2);
}

// Only the field is escaped. The path is copied as it is, since escaping a path built here a
// second time would double its backslashes.
std::string JsonFieldPath(std::string_view path, std::string_view field) {
    std::string result(path);
    if (!result.empty()) {
        result += '.';
    }
    result += ShownText(field);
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

std::string FloatText(float value) {
    char buffer[32];
    const auto result = engine::ToChars(buffer, buffer + sizeof buffer, value);
    // The length comes from result.ptr, so the buffer needs no terminator.
    return std::string(buffer, result.ptr);
}

namespace {

bool ReadColor(const Json& value, glm::vec4& out) {
    if (!value.is_array() || value.size() != 4) {
        return false;
    }
    // Filled aside, so a bad third component does not leave the caller's colour half changed.
    glm::vec4 color{};
    for (std::size_t i = 0; i < 4; ++i) {
        const Json& c = value[i];
        // Written as a negated "inside" test so that NaN, which fails both comparisons, is refused
        // as well.
        if (!c.is_number() || !(c.get<double>() >= 0.0 && c.get<double>() <= 1.0)) {
            return false;
        }
        color[static_cast<glm::length_t>(i)] = c.get<float>();
    }
    out = color;
    return true;
}

std::string ColorRule(const Json& value) {
    return "must be [r, g, b, a] with components from 0 to 1 (got " +
           value.dump(-1, ' ', false, Json::error_handler_t::replace) + ")";
}

// "from A to B", or "A or more" when the value lies below a minimum that alone binds.
std::string RangeRule(const std::string& min, const std::string& max, bool onlyMinBinds,
                      const Json& value) {
    // With a minimum of 0 that alone binds and -5 read, the message is "must be 0 or more (got
    // -5)".
    const std::string range = onlyMinBinds ? min + " or more" : "from " + min + " to " + max;
    return "must be " + range + " (got " + DescribeJson(value) + ")";
}

}  // namespace

// Keeps a reference to the object, which must therefore outlive the reader. A value that is no
// object becomes the first fault here, and that fault keeps Find and Finish from looking into it.
ConfigReader::ConfigReader(const Json& object, std::string_view path)
    : object_(object), path_(path) {
    if (!object.is_object()) {
        error_ = (path_.empty() ? std::string("top level") : path_) + ": must be an object (got " +
                 DescribeJson(object) + ")";
    }
}

std::string ConfigReader::Finish() const {
    if (!error_.empty()) {
        return error_;
    }
    // ordered_json keeps the order of the file, so the unknown member reported is the first one
    // written there.
    for (const auto& member : object_.items()) {
        const std::string& key = member.key();
        if (!key.starts_with("//") &&
            std::find(known_.begin(), known_.end(), key) == known_.end()) {
            return PathOf(key) + ": is not a known field (misspelt?)";
        }
    }
    return missingRequired_;
}

// The key is noted before anything else, so even a failed or absent read counts as known. The
// pointer returned leads into object_ and lasts only while that object is unchanged. Of several
// missing required fields, the first one asked for is kept.
const Json* ConfigReader::Find(const char* key, bool required) {
    known_.emplace_back(key);
    if (!error_.empty()) {
        return nullptr;
    }
    const auto it = object_.find(key);
    if (it == object_.end()) {
        if (required && missingRequired_.empty()) {
            missingRequired_ = PathOf(key) + ": is required";
        }
        return nullptr;
    }
    return &*it;
}

void ConfigReader::Claim(const char* key) {
    known_.emplace_back(key);
}

void ConfigReader::Fail(std::string_view key, const std::string& rule) {
    if (error_.empty()) {
        error_ = PathOf(key) + ": " + rule;
    }
}

// An empty message means success, so callers can pass on the result of a read without testing it.
void ConfigReader::FailWith(std::string message) {
    if (error_.empty() && !message.empty()) {
        error_ = std::move(message);
    }
}

void ConfigReader::Int(const char* key, int32_t& out, int32_t min, int32_t max, bool required) {
    const Json* value = Find(key, required);
    if (!value) {
        return;
    }
    // True for signed and unsigned integers only, so 5.0 is refused although its value is whole.
    if (!value->is_number_integer()) {
        Fail(key, "must be a whole number (got " + DescribeJson(*value) + ")");
        return;
    }
    // The parser keeps a number without a sign as unsigned, which may not fit a signed one.
    const bool inRange = value->is_number_unsigned()
                             ? value->get<uint64_t>() <= static_cast<uint64_t>(std::max(max, 0)) &&
                                   static_cast<int64_t>(value->get<uint64_t>()) >= min
                             : value->get<int64_t>() >= min && value->get<int64_t>() <= max;
    if (!inRange) {
        // The short wording needs a maximum that is the type's own limit: -3 against a minimum of
        // 0 then reads "must be 0 or more (got -3)".
        const bool belowMin = !value->is_number_unsigned() && value->get<int64_t>() < min;
        Fail(key, RangeRule(std::to_string(min), std::to_string(max),
                            belowMin && max == std::numeric_limits<int32_t>::max(), *value));
        return;
    }
    out = static_cast<int32_t>(value->get<int64_t>());
}

void ConfigReader::Float(const char* key, float& out, float min, float max) {
    const Json* value = Find(key, false);
    if (!value) {
        return;
    }
    if (!value->is_number()) {
        Fail(key, "must be a number (got " + DescribeJson(*value) + ")");
        return;
    }
    const double number = value->get<double>();
    // Comes before the range test so that 1e39, too large for a float, gets its own message. NaN
    // fails the comparison and ends here too.
    if (!(std::fabs(number) <= std::numeric_limits<float>::max())) {
        Fail(key, "must be a number in single-precision range (got " + DescribeJson(*value) + ")");
        return;
    }
    // Compared as doubles, before rounding: 1000.00001 is refused against a maximum of 1000
    // although it would become 1000 as a float.
    if (!(number >= static_cast<double>(min) && number <= static_cast<double>(max))) {
        Fail(key, RangeRule(FloatText(min), FloatText(max),
                            number < min && max == std::numeric_limits<float>::max(), *value));
        return;
    }
    out = static_cast<float>(number);
}

void ConfigReader::Text(const char* key, std::string& out, bool required) {
    const Json* value = Find(key, required);
    if (!value) {
        return;
    }
    if (!value->is_string()) {
        Fail(key, "must be a text (got " + DescribeJson(*value) + ")");
        return;
    }
    out = value->get<std::string>();
}

void ConfigReader::Name(const char* key, std::string& out) {
    const Json* value = Find(key, false);
    if (value == nullptr) {
        return;
    }
    // Null overwrites the field's default with an empty name, while an absent member leaves the
    // default in place.
    if (value->is_null()) {
        out.clear();
    } else if (value->is_string()) {
        out = value->get<std::string>();
    } else {
        Fail(key, "must be a resource name or null (got " + DescribeJson(*value) + ")");
    }
}

void ConfigReader::Color(const char* key, glm::vec4& out) {
    const Json* value = Find(key, false);
    if (value && !ReadColor(*value, out)) {
        Fail(key, ColorRule(*value));
    }
}

void ConfigReader::ColorList(const char* key, std::vector<glm::vec4>& out, std::size_t minCount) {
    // A minimum of 0 makes the list optional, and an absent one then keeps the caller's colours.
    const Json* value = Find(key, minCount > 0);
    if (!value) {
        return;
    }
    if (!value->is_array() || value->size() < minCount) {
        Fail(key, "must be a list of at least " + std::to_string(minCount) + " colour" +
                      (minCount == 1 ? "" : "s") + " (got " + DescribeJson(*value) + ")");
        return;
    }
    std::vector<glm::vec4> colors(value->size());
    for (std::size_t i = 0; i < value->size(); ++i) {
        if (!ReadColor((*value)[i], colors[i])) {
            // The index becomes part of the key, so the third colour is reported as
            // "<path>.<key>[2]".
            Fail(JsonIndexPath(key, i), ColorRule((*value)[i]));
            return;
        }
    }
    out = std::move(colors);
}

// A nullptr always has a message behind it, from this read or an earlier one, so callers can skip
// the member and leave the report to Finish.
const Json* ConfigReader::Object(const char* key) {
    const Json* value = Find(key, true);
    if (value && !value->is_object()) {
        Fail(key, "must be an object (got " + DescribeJson(*value) + ")");
        return nullptr;
    }
    return value;
}

const Json* ConfigReader::List(const char* key) {
    const Json* value = Find(key, true);
    if (value && !value->is_array()) {
        Fail(key, "must be a list (got " + DescribeJson(*value) + ")");
        return nullptr;
    }
    return value;
}

std::string LoadJsonFile(const std::string& file, nlohmann::ordered_json& out) {
    std::string text;
    // A read failure returns before parsing, with `out` untouched.
    if (std::string error = engine::ReadWholeFile(file, text); !error.empty()) {
        return file + ": " + error;
    }
    if (std::string error = engine::ParseJsonText(text, out); !error.empty()) {
        return file + ": is not valid JSON (" + error + ")";
    }
    return "";
}

}  // namespace Orvanta
