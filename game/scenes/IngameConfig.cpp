/*
 * Reads the designer data of the in-game scene from JSON into one IngameConfiguration and checks
 * it on the way. ReadIngameConfiguration splits the file into its four objects and hands each to
 * its own reader. Each reader takes the fields with their allowed ranges first and then checks
 * rules that join several values. Errors travel up as text: "" means success, and otherwise the
 * first message found is returned.
 */
#include "game/scenes/IngameConfig.h"

#include <algorithm>

#include "engine/assets/ModelLibrary.h"
#include "engine/platform/Paths.h"
#include "game/core/ConfigReader.h"
#include "game/core/ConfigurationJson.h"

namespace Orvanta {

namespace {

// The one music loop the levels have; a band that names another would play in silence.
constexpr const char* kLevelMusic = "LevelLoop";

// Fills the controller's part in three steps: plain fields, level bands, tank bands. Each step
// starts only if the one before gave no error, so the checks on the lists run over lists that were
// read in full.
std::string ReadManager(const ConfigReader::Json& json, IngameConfiguration& out) {
    const std::string path = "ingameManager";
    ConfigReader r(json, path);
    r.Int("testingLevel", out.testingLevel, 0);
    r.Float("reviveWaitTime", out.reviveWaitTime, 0.0f, 60.0f);
    // With fewer than three the next platform is placed after the character needs it, and the
    // end of the track comes too late for the tank.
    r.Int("initialPlatformAmount", out.initialPlatformAmount, 3, 50);
    r.Int("jumpCountToChangeColor", out.jumpCountToChangeColor, 1, 1000);
    r.ColorList("listGroundColors", out.listGroundColors, 1);
    // The two lists have their own readers further down, which work on the same json; here their
    // names are only claimed.
    r.Claim("listLevelConfiguration");
    r.Claim("listTankParamsConfiguration");
    if (std::string error = r.Finish(); !error.empty()) {
        return error;
    }
    if (std::string error = ReadLevelConfigurations(json, out.listLevelConfiguration, path);
        !error.empty()) {
        return error;
    }
    // An empty name passes and means no music. The index in the message counts from zero, so a
    // wrong name in the third band is reported at listLevelConfiguration[2].
    for (std::size_t i = 0; i < out.listLevelConfiguration.size(); ++i) {
        const std::string& music = out.listLevelConfiguration[i].BackgroundMusicClip();
        if (!music.empty() && music != kLevelMusic) {
            return path + ".listLevelConfiguration[" + std::to_string(i) +
                   "].backgroundMusicClip: must be \"" + kLevelMusic + "\" or null (got \"" +
                   ShownText(music) + "\")";
        }
    }
    if (std::string error =
            ReadTankParamsConfigurations(json, out.listTankParamsConfiguration, path);
        !error.empty()) {
        return error;
    }
    // The mesh has to match a name in the model library exactly, including upper and lower case.
    // An empty name is let through.
    const std::vector<std::string>& models = engine::ModelLibrary::Names();
    for (std::size_t i = 0; i < out.listTankParamsConfiguration.size(); ++i) {
        const std::string& mesh = out.listTankParamsConfiguration[i].TankMesh();
        if (!mesh.empty() && std::find(models.begin(), models.end(), mesh) == models.end()) {
            return path + ".listTankParamsConfiguration[" + std::to_string(i) +
                   "].tankMesh: must name a model of data/models (no '" + ShownText(mesh) +
                   "' there)";
        }
    }
    return "";
}

// No value here depends on another, so the ranges are the whole check.
std::string ReadPlayer(const ConfigReader::Json& json, IngameConfiguration& out) {
    ConfigReader r(json, "playerController");
    r.Int("bouncingHeight", out.bouncingHeight, 0, 100);
    r.Float("swipeSpeed", out.swipeSpeed, 0.0f, 1000.0f);
    r.Int("magnetModeActiveTime", out.magnetModeActiveTime, 0, 600);
    r.Color("burnedColor", out.burnedColor);
    r.Color("freezedColor", out.freezedColor);
    return r.Finish();
}

std::string ReadCamera(const ConfigReader::Json& json, IngameConfiguration& out) {
    ConfigReader r(json, "cameraController");
    r.Float("smoothTime", out.smoothTime, 0.0f, 10.0f);
    r.Float("sidewaysSmoothTime", out.sidewaysSmoothTime, 0.0f, 10.0f);
    r.Float("shakeDuration", out.shakeDuration, 0.0f, 10.0f);
    r.Float("shakeAmount", out.shakeAmount, 0.0f, 10.0f);
    r.Float("decreaseFactor", out.decreaseFactor, 0.0f, 100.0f);
    // Asked only when the fields themselves were read well, so the rule compares checked values. A
    // duration of 0.5 with a factor of 0 is refused, while 0 with 0 passes because there is no
    // shake to end.
    if (r.Ok() && out.shakeDuration > 0.0f && out.decreaseFactor <= 0.0f) {
        r.Fail("decreaseFactor",
               "must be above 0 while shakeDuration is (a shake would never end)");
    }
    return r.Finish();
}

std::string ReadSaw(const ConfigReader::Json& json, IngameConfiguration& out) {
    ConfigReader r(json, "sawObstacle");
    r.Float("minSawMovementSpeed", out.minSawMovementSpeed, 0.0f, 100.0f);
    r.Float("maxSawMovementSpeed", out.maxSawMovementSpeed, 0.0f, 100.0f);
    r.Float("sawRotatingSpeed", out.sawRotatingSpeed, -3600.0f, 3600.0f);
    // The range above lets 0 through, so it is refused here. At speed 4 a leg takes 2 seconds; at
    // 0 the division would have no result.
    if (r.Ok() && out.minSawMovementSpeed <= 0.0f) {
        r.Fail("minSawMovementSpeed", "must be above 0 (a blade leg lasts 8 / speed seconds)");
    }
    // Fail above makes Ok false, so this rule is skipped after the first one has failed. Equal
    // speeds pass; a minimum of 5 with a maximum of 3 does not.
    if (r.Ok() && out.maxSawMovementSpeed < out.minSawMovementSpeed) {
        r.Fail("maxSawMovementSpeed", "must not be below minSawMovementSpeed");
    }
    return r.Finish();
}

}  // namespace

std::string IngameConfigurationFile() {
    return engine::Paths::Asset("config/ingame.json");
}

std::string ReadIngameConfiguration(const nlohmann::ordered_json& json, IngameConfiguration& out) {
    ConfigReader top(json, "");
    const auto* manager = top.Object("ingameManager");
    const auto* player = top.Object("playerController");
    const auto* camera = top.Object("cameraController");
    const auto* saw = top.Object("sawObstacle");
    // The four pointers are followed only after Finish has reported no error.
    if (std::string error = top.Finish(); !error.empty()) {
        return error;
    }
    // All four readers run, in this order, before the first result is looked at. With several bad
    // sections the earliest one is reported, and out may already hold values from the others, so
    // it is not to be used after an error.
    for (const std::string& error : {ReadManager(*manager, out), ReadPlayer(*player, out),
                                     ReadCamera(*camera, out), ReadSaw(*saw, out)}) {
        if (!error.empty()) {
            return error;
        }
    }
    return "";
}

std::string LoadIngameConfiguration(IngameConfiguration& out) {
    return LoadConfigurationFile(IngameConfigurationFile(), out, ReadIngameConfiguration);
}

}  // namespace Orvanta
