// settings.json: any file loads or is refused with one line, and every getter answers.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/platform/Settings.h"
#include "tests/fuzz/FuzzSupport.h"

// Writes the bytes to a temporary file, loads it into the shared settings instance and calls each
// getter on three keys, where a crash is the only failure.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The process id keeps parallel runs from overwriting each other's file.
    static const std::string path =
        (std::filesystem::temp_directory_path() /
         ("orvanta-fuzz-settings-" + std::to_string(getpid()) + ".json"))
            .string();
    {
        // The inner scope closes and flushes the stream before Load opens the file.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << orvanta_fuzz::Text(data, size);
    }
    engine::Settings::Load(path);
    const engine::Settings& settings = engine::Settings::Instance();
    for (const char* key : {"ADS_FILL_RATE", "LEADERBOARD_URL", "LEADERBOARD_PRIVATE_CODE"}) {
        (void)settings.GetNumber(key, 1.0);
        (void)settings.GetBool(key, false);
        (void)settings.GetString(key);
        (void)settings.DisplayValue(key);
    }
    return 0;
}
