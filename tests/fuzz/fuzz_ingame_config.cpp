// data/config/ingame.json: any file is read or refused with one line.

#include <cstdlib>

#include "engine/platform/JsonText.h"
#include "game/scenes/IngameConfig.h"
#include "tests/fuzz/FuzzSupport.h"

// Parses the bytes as JSON, hands the result to the in-game configuration reader and aborts if its
// error contains a line break; input that is not JSON ends early.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::ordered_json json;
    if (!engine::ParseJsonText(orvanta_fuzz::Text(data, size), json).empty()) {
        return 0;
    }
    Orvanta::IngameConfiguration config;
    const std::string error = Orvanta::ReadIngameConfiguration(json, config);
    if (error.find('\n') != std::string::npos) {
        std::abort();
    }
    return 0;
}
