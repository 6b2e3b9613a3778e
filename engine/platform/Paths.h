#pragma once
// Where the game keeps things on disk: saved state, throw-away cache files and the designer
// data it ships with. Environment variables move each one, so tests and tools stay isolated.

#include <string>
#include <string_view>

namespace engine {

class Paths {
public:
    /// Folder of the preference store and other saved state: $ORVANTA_DATA_DIR, else
    /// $XDG_DATA_HOME/orvanta, else ~/.local/share/orvanta. Created (with its parents) when
    /// missing; if that fails the path is still returned and the first write there reports it.
    static std::string DataDir();

    /// Folder for files that may be thrown away (screenshots to share): <ORVANTA_DATA_DIR>/cache
    /// when ORVANTA_DATA_DIR is set, else $XDG_CACHE_HOME/orvanta, else ~/.cache/orvanta.
    /// Created on demand like DataDir().
    static std::string CacheDir();

    /// The designer-data folder (`data/` of the repository): $ORVANTA_ASSETS_DIR, else the
    /// folder compiled in as ORVANTA_DATA_SOURCE_DIR. Never created.
    static std::string AssetsDir();

    /// AssetsDir() joined with a relative path such as "config/settings.json".
    static std::string Asset(std::string_view relative);
    /// The preference store's file name in DataDir().
    static constexpr const char* kStoreFile = "preferences.db";
    /// True when writing `path` would change what the data folder keeps: the preference store
    /// or its journal (whether they exist yet or not), or any file already in the folder or
    /// below it (the lock, copies kept aside, a local board).
    static bool IsDataFile(const std::string& path);

    /// The time now in UTC as "20261225T063000Z", for the names of things kept aside: they
    /// sort by age whatever the time zone.
    static std::string UtcStamp();

private:
    /// $<xdgVariable>/orvanta when that variable holds an absolute path, else $HOME/<homeSuffix>.
    static std::string Resolve(const char* xdgVariable, const char* homeSuffix);
};

}  // namespace engine
