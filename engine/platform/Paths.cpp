#include "engine/platform/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {

// An unset and an empty variable mean the same thing, as the XDG base-directory rules say.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string HomeDir() {
    std::string home = Env("HOME");
    if (!home.empty()) {
        return home;
    }
    // Services started without a login environment still have a passwd entry.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir) {
        return entry->pw_dir;
    }
    return ".";
}

// Best effort: whoever writes into the folder reports a failure with the full path, so a
// second message here would only repeat it.
std::string Created(std::string dir) {
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    return dir;
}

}  // namespace

std::string Paths::Resolve(const char* xdgVariable, const char* homeSuffix) {
    // The XDG base-directory rules call relative paths invalid: ignore them.
    std::string xdg = Env(xdgVariable);
    if (!xdg.empty() && xdg.front() == '/') {
        return (std::filesystem::path(xdg) / "orvanta").string();
    }
    return (std::filesystem::path(HomeDir()) / homeSuffix).string();
}

std::string Paths::DataDir() {
    std::string dir = Env("ORVANTA_DATA_DIR");
    if (dir.empty()) {
        dir = Resolve("XDG_DATA_HOME", ".local/share/orvanta");
    }
    return Created(dir);
}

std::string Paths::CacheDir() {
    // Under ORVANTA_DATA_DIR everything a run leaves behind stays inside that one folder, so a
    // test that points it at a temporary folder never touches the user's cache.
    std::string dataDir = Env("ORVANTA_DATA_DIR");
    if (!dataDir.empty()) {
        return Created((std::filesystem::path(dataDir) / "cache").string());
    }
    return Created(Resolve("XDG_CACHE_HOME", ".cache/orvanta"));
}

std::string Paths::AssetsDir() {
    std::string dir = Env("ORVANTA_ASSETS_DIR");
    return dir.empty() ? std::string(ORVANTA_DATA_SOURCE_DIR) : dir;
}

std::string Paths::Asset(std::string_view relative) {
    return (std::filesystem::path(AssetsDir()) / relative).string();
}

bool Paths::IsDataFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    // Both sides resolved, so "./x", "..", and links all compare as what they point at.
    const fs::path folder = fs::weakly_canonical(DataDir(), error);
    const fs::path target = fs::weakly_canonical(path, error);
    if (error) {
        return false;
    }
    const std::string store = (folder / kStoreFile).string();
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        if (target == fs::path(store + suffix)) {
            return true;
        }
    }
    const auto [end, rest] =
        std::mismatch(folder.begin(), folder.end(), target.begin(), target.end());
    return end == folder.end() && rest != target.end() && fs::exists(target, error);
}

std::string Paths::UtcStamp() {
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    const auto day = std::chrono::floor<std::chrono::days>(now);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss time{now - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02u%02uT%02d%02d%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

}  // namespace engine
