#pragma once
// Reads the designer-set level records from data/config JSON with the designer-data reader
// (ConfigReader.h: field names, enum, colour and resource forms, comments, unknown members) and
// checks the rules the level bands must keep. A missing field keeps the record's default,
// except the ones marked required below.
//
// Every function returns "" on success, else one message "<field path>: <rule>", for example
// "listLevelConfiguration[2].maxLevel: must be above minLevel (5)". The scene builder puts the
// file name in front.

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

}  // namespace Orvanta
