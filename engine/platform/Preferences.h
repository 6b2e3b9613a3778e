#pragma once
// The persistent key-value store of strings: one SQLite database on the desktop, the page's
// local storage in the browser. Every pair is also kept in memory (PreferencesCache.cpp, the
// same for both), so reads never touch the disk. Every Set/Delete is committed before it
// returns, so a crash or kill loses nothing a call has returned from.
//
// On the desktop, a file that is not SQLite, or whose preference table is missing or of the
// wrong shape, is renamed to "<path>.broken-<UTC time>" (a counter after the time when that
// name is taken) with one warning and a new store is made; tables SQLite or a tool adds beside
// ours (statistics, anything else) are left alone. A store that cannot be opened for writing
// (a full disk, a read-only file or folder) is read as it is and played on with saving off;
// each later change tries again, and the first one that can write stores everything in memory
// and says in one line that saving is back on. A write that fails later on does the same. A
// store that exists but cannot even be read is never written over in that run: what is in it
// may be all of a player's progress.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Preferences {
public:
    /// The process-wide store; opens itself on first use at DefaultPath().
    static Preferences& Instance();

    /// $ORVANTA_DATA_DIR, else $XDG_DATA_HOME/orvanta, else ~/.local/share/orvanta,
    /// followed by "/preferences.db".
    static std::string DefaultPath();

    /// Closes the current database and opens the one at `path` (tests, tools).
    /// Returns false (and keeps an in-memory store) when it cannot be opened.
    static bool Reopen(const std::string& path);

    std::optional<std::string> GetString(const std::string& key) const;
    /// The value under `key` without a copy, or nullptr; valid until the next write or reopen.
    const std::string* Find(const std::string& key) const;
    /// Value under `key`, or `fallback` when absent.
    std::string GetString(const std::string& key, const std::string& fallback) const;
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    /// Every key that starts with `prefix`, sorted.
    std::vector<std::string> KeysStartingWith(std::string_view prefix) const;
    void DeleteKey(const std::string& key);
    /// Every write is already committed; kept for callers that ask for an explicit save.
    void Save();

    /// Rises with every write, delete and reopen: a reader that keeps something it worked out
    /// from the stored values knows by it whether they may have changed since.
    uint64_t Revision() const { return revision_; }

    /// False when writes only reach memory (the store could not be opened for writing, or the
    /// last write failed).
    bool SavingEnabled() const;
    /// Caps the open database at `pages` pages, the way a full disk stops writes.
    void LimitPagesForTesting(int64_t pages);
    const std::string& Path() const;

    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

private:
    Preferences();
    /// The process-wide object, without opening anything (Instance() and Reopen() open it).
    static Preferences& Storage();
    /// The platform's part: opens the store at `path`, filling `cache_` with what it holds
    /// (false when it cannot be written), and stores one change already made in `cache_`
    /// (`value` nullptr: the key was deleted).
    bool OpenStore(const std::string& path);
    void Store(const std::string& key, const std::string* value);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::unordered_map<std::string, std::string> cache_;  // every stored pair
    std::string path_;
    bool opened_ = false;  // a store was opened, whatever the outcome
    uint64_t revision_ = 0;
};

}  // namespace engine
