// data/config/ads.json: any file is read or refused with one line, and a refused one leaves
// the data as it was.

#include <cstdlib>

#include "engine/platform/JsonText.h"
#include "game/services/AdConfiguration.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::ordered_json json;
    if (!engine::ParseJsonText(orvanta_fuzz::Text(data, size), json).empty()) {
        return 0;
    }
    Orvanta::AdsSceneData ads;
    const std::string error = Orvanta::ReadAdsSceneData(json, ads);
    if (error.find('\n') != std::string::npos ||
        (!error.empty() && !ads.listInterstitialAdConfiguration.empty())) {
        std::abort();
    }
    return 0;
}
