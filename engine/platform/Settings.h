#pragma once
// Deployment settings: leaderboard address and codes, ad unit ids, the ad simulator's
// behaviour. Read from <AssetsDir>/config/settings.json (one flat JSON object); an environment
// variable ORVANTA_<KEY> overrides a single key. Secrets are never logged or shown.

#include <map>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class Settings {
public:
    /// The process-wide settings; loads DefaultPath() on first use.
    static Settings& Instance();
    /// <AssetsDir>/config/settings.json.
    static std::string DefaultPath();
    /// Replaces the file values with those of `path`. A missing file logs a warning, a file
    /// that is not one JSON object logs one error naming it (see Problem()); either way no file
    /// value is kept and every getter answers its fallback (environment overrides still apply).
    static void Load(const std::string& path);
    static void LoadDefault();

    /// True for keys whose value must never reach a log or a screen (containing "PRIVATE"
    /// or "SECRET", in any case).
    static bool IsSecret(std::string_view key);

    /// The value of `key` as text (numbers in shortest form, booleans as "true"/"false"), or
    /// `fallback` when it is not set.
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    /// The value as a number (text is parsed); `fallback` when unset or not a number, the
    /// latter with one error naming where the value came from.
    double GetNumber(const std::string& key, double fallback = 0.0) const;
    /// The value as a switch: true/false, a number (non-zero is true) or the text
    /// "true"/"false"/"yes"/"no"/"on"/"off"/"1"/"0"; `fallback` otherwise, with one error.
    bool GetBool(const std::string& key, bool fallback = false) const;
    bool Has(const std::string& key) const;
    /// The value as it may be printed in a diagnostic: "<hidden>" for a secret, "<unset>"
    /// when absent, else GetString(key).
    std::string DisplayValue(const std::string& key) const;
    /// The file the values were loaded from.
    const std::string& Path() const { return path_; }
    /// The first fault of that file (unreadable, not JSON, not one object, a key of the wrong
    /// kind) as it was logged, or "". The game does not start on a broken file; the values
    /// it still holds are the ones that read.
    const std::string& Problem() const { return problem_; }

    /// Sets one value for a test; it wins over the file and the environment.
    void SetForTesting(const std::string& key, nlohmann::json value);
    /// Drops every value set by SetForTesting().
    void ResetForTesting();

    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

private:
    Settings() = default;
    static Settings& Storage();
    void LoadFile(const std::string& path);

    struct Found {
        nlohmann::json value;
        std::string source;  // for messages: "settings file <path>", "environment variable ..."
    };
    /// The effective value of `key`: test value, else environment, else file; false if unset.
    bool Find(const std::string& key, Found& found) const;
    /// Logs "<source>: key must be <kind> ..." once per key and answers false.
    bool ReportWrongType(const std::string& key, const Found& found, std::string_view kind) const;

    bool loaded_ = false;
    std::string path_;
    std::string problem_;
    std::map<std::string, nlohmann::json> file_;
    std::map<std::string, nlohmann::json> test_;
    mutable std::set<std::string> reported_;
};

}  // namespace engine
