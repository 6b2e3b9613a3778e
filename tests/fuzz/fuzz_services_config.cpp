// data/config/services.json: any file is read or refused with one line.

#include <cstdlib>

#include "engine/platform/JsonText.h"
#include "game/scenes/ServicesConfig.h"
#include "tests/fuzz/FuzzSupport.h"

// Parses the bytes as JSON, passes the result to the services configuration reader and aborts if
// its error contains a line break; the record roster is built only from a configuration that read
// without error.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::ordered_json json;
    if (!engine::ParseJsonText(orvanta_fuzz::Text(data, size), json).empty()) {
        return 0;
    }
    Orvanta::ServicesConfiguration config;
    const std::string error = Orvanta::ReadServicesConfiguration(json, config);
    if (error.find('\n') != std::string::npos) {
        std::abort();
    }
    if (error.empty()) {
        (void)config.RosterForRecord();
    }
    return 0;
}
