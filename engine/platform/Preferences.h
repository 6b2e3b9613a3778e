#pragma once
// The persistent key-value store of strings (one SQLite database). Every Set/Delete is
// committed before it returns, so a crash or kill loses nothing a call has returned from.
// A file that is not a store of ours (garbage, another program's database) is renamed to
// "<path>.broken-<UTC time>" with one warning and a new store is made. If the database cannot
// be opened, one error naming the path is logged and the store keeps working from memory with
// saving off. A write that fails (a full disk, a lock held too long) logs one error and turns
// saving off only until a later write works: that one first writes everything in memory, and
// one line says saving is back on.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

    /// False when writes only reach memory (the database could not be opened, or the last
    /// write failed).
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
    struct Impl;
    std::unique_ptr<Impl> impl_;
    uint64_t revision_ = 0;
};

}  // namespace engine
