#include "game/core/ConfigReader.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace Orvanta {

namespace {

// What the designer wrote, short enough for one message line.
std::string Describe(const ConfigReader::Json& value) {
    if (value.is_number() || value.is_boolean()) {
        return value.dump();
    }
    if (value.is_string()) {
        std::string text = value.dump(-1, ' ', false, ConfigReader::Json::error_handler_t::replace);
        return text.size() > 40 ? "a text" : text;
    }
    return std::string(value.is_array() ? "a list" : value.is_object() ? "an object" : "null");
}

bool ReadColor(const ConfigReader::Json& value, glm::vec4& out) {
    if (!value.is_array() || value.size() != 4) {
        return false;
    }
    glm::vec4 color{};
    for (std::size_t i = 0; i < 4; ++i) {
        const ConfigReader::Json& c = value[i];
        if (!c.is_number() || c.get<double>() < 0.0 || c.get<double>() > 1.0) {
            return false;
        }
        color[static_cast<glm::length_t>(i)] = c.get<float>();
    }
    out = color;
    return true;
}

}  // namespace

ConfigReader::ConfigReader(const Json& object, std::string path)
    : object_(object), path_(std::move(path)) {
    if (!object.is_object()) {
        error_ = (path_.empty() ? std::string("the file") : path_) + ": must be an object (got " +
                 Describe(object) + ")";
    }
}

std::string ConfigReader::PathOf(std::string_view key) const {
    return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

void ConfigReader::Fail(std::string_view key, const std::string& rule) {
    if (error_.empty()) {
        error_ = PathOf(key) + ": " + rule;
    }
}

const ConfigReader::Json* ConfigReader::Find(const char* key, bool required) {
    if (!Ok()) {
        return nullptr;
    }
    read_.emplace_back(key);
    const auto it = object_.find(key);
    if (it == object_.end()) {
        if (required) {
            Fail(key, "is required");
        }
        return nullptr;
    }
    return &*it;
}

void ConfigReader::Claim(const char* key) {
    read_.emplace_back(key);
}

void ConfigReader::Int(const char* key, int32_t& out, int32_t min, int32_t max) {
    const Json* value = Find(key, false);
    if (!value) {
        return;
    }
    if (!value->is_number_integer()) {
        Fail(key, "must be a whole number (got " + Describe(*value) + ")");
        return;
    }
    const bool inRange = value->is_number_unsigned()
                             ? value->get<uint64_t>() <= static_cast<uint64_t>(max)
                             : value->get<int64_t>() >= min && value->get<int64_t>() <= max;
    if (!inRange) {
        Fail(key, "must be from " + std::to_string(min) + " to " + std::to_string(max) + " (got " +
                      Describe(*value) + ")");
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
        Fail(key, "must be a number (got " + Describe(*value) + ")");
        return;
    }
    const double number = value->get<double>();
    if (!(number >= static_cast<double>(min) && number <= static_cast<double>(max))) {
        Fail(key, "must be a number from " + Json(min).dump() + " to " + Json(max).dump() +
                      " (got " + Describe(*value) + ")");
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
        Fail(key, "must be a text (got " + Describe(*value) + ")");
        return;
    }
    out = value->get<std::string>();
}

void ConfigReader::Color(const char* key, glm::vec4& out) {
    const Json* value = Find(key, false);
    if (value && !ReadColor(*value, out)) {
        Fail(key, "must be [r, g, b, a] with components from 0 to 1 (got " +
                      value->dump(-1, ' ', false, Json::error_handler_t::replace) + ")");
    }
}

void ConfigReader::ColorList(const char* key, std::vector<glm::vec4>& out, std::size_t minCount) {
    const Json* value = Find(key, minCount > 0);
    if (!value) {
        return;
    }
    if (!value->is_array() || value->size() < minCount) {
        Fail(key, "must be a list of at least " + std::to_string(minCount) + " colour" +
                      (minCount == 1 ? "" : "s") + " (got " + Describe(*value) + ")");
        return;
    }
    std::vector<glm::vec4> colors(value->size());
    for (std::size_t i = 0; i < value->size(); ++i) {
        if (!ReadColor((*value)[i], colors[i])) {
            Fail(std::string(key) + "[" + std::to_string(i) + "]",
                 "must be [r, g, b, a] with components from 0 to 1 (got " +
                     (*value)[i].dump(-1, ' ', false, Json::error_handler_t::replace) + ")");
            return;
        }
    }
    out = std::move(colors);
}

const ConfigReader::Json* ConfigReader::Object(const char* key) {
    const Json* value = Find(key, true);
    if (value && !value->is_object()) {
        Fail(key, "must be an object (got " + Describe(*value) + ")");
        return nullptr;
    }
    return value;
}

const ConfigReader::Json* ConfigReader::List(const char* key) {
    const Json* value = Find(key, true);
    if (value && !value->is_array()) {
        Fail(key, "must be a list (got " + Describe(*value) + ")");
        return nullptr;
    }
    return value;
}

void ConfigReader::RejectUnknown() {
    if (!Ok()) {
        return;
    }
    for (const auto& [name, value] : object_.items()) {
        if (name.starts_with("//") || std::find(read_.begin(), read_.end(), name) != read_.end()) {
            continue;
        }
        Fail(name, "is not a known field (misspelt?)");
        return;
    }
}

std::string LoadJsonFile(const std::string& file, nlohmann::ordered_json& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return file + ": cannot be read";
    }
    try {
        out = nlohmann::ordered_json::parse(in);
    } catch (const nlohmann::ordered_json::parse_error& e) {
        // The parser's own text says where: "parse error at line 3, column 5: ...".
        return file + ": is not valid JSON (" + e.what() + ")";
    }
    return "";
}

}  // namespace Orvanta
