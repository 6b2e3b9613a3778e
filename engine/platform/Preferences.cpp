#include "engine/platform/Preferences.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"

namespace engine {

namespace {

struct DatabaseCloser {
    // close_v2 also copes with a statement that is still alive; ours are finalized first.
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

constexpr const char* kSavingOff = "; saving is off, changes are kept in memory only";
constexpr const char* kSavingPaused =
    "; saving is off until a write works again, changes are kept in memory meanwhile";

bool Bind(sqlite3_stmt* statement, int index, std::string_view text) {
    // SQLITE_STATIC: the text outlives the step that reads it, so SQLite need not copy it.
    return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC,
                               SQLITE_UTF8) == SQLITE_OK;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

}  // namespace

struct Preferences::Impl {
    std::string path;
    bool opened = false;  // Open() has run, whatever its outcome
    bool saving = false;
    bool failing = false;  // a write failed; the next one writes everything first
    bool foreign = false;  // the file at `path` is not a store of ours
    // Declared before the statements so that they are finalized before it closes.
    Database db;
    Statement upsert;
    Statement remove;
    // Every stored pair, so reads never touch the disk.
    std::unordered_map<std::string, std::string> cache;

    bool Open(const std::string& where);
    void Close();
    void Write(sqlite3_stmt* statement, std::string_view key, const std::string* value);
    /// For tests: caps the database at `pages` pages, as a full disk would.
    void LimitPages(int64_t pages);

private:
    bool OpenDatabase(std::string& reason);
    /// False, with `foreign` set, when the file holds something other than our one table.
    bool IsOurs(std::string& reason);
    /// Renames the file (and its journal) to "<path>.broken-<UTC time>"; "" or why it failed.
    std::string MoveAside();
    /// After a failed write: writes every pair in memory in one transaction.
    bool WriteEverything(std::string& reason);
    bool Exec(const char* sql, std::string& reason);
    Statement Prepare(const char* sql, std::string& reason);
};

bool Preferences::Impl::Open(const std::string& where) {
    Close();
    cache.clear();
    path = where;
    opened = true;
    saving = false;
    std::string reason;
    foreign = false;
    if (!OpenDatabase(reason) && foreign) {
        // Garbage or another program's database: keep it for whoever wants it and start a new
        // store, or saving would stay off on every start from now on.
        Close();
        cache.clear();
        const std::string kept = MoveAside();
        if (!kept.empty()) {
            Log::Error("cannot open preference store " + path + ": " + reason +
                       "; cannot move it aside: " + kept + kSavingOff);
            return false;
        }
        Log::Warning("preference store " + path + " was not one of ours (" + reason +
                     "); moved it aside and started a new one");
        foreign = false;
        reason.clear();
        OpenDatabase(reason);
    }
    if (!reason.empty()) {
        Close();
        Log::Error("cannot open preference store " + path + ": " + reason + kSavingOff);
        return false;
    }
    if (sqlite3_db_readonly(db.get(), "main") == 1) {
        // What was saved before stays readable; only new changes cannot be kept.
        Close();
        Log::Error("cannot write preference store " + path + ": the file is read-only" +
                   kSavingOff);
        return false;
    }
    saving = true;
    return true;
}

bool Preferences::Impl::OpenDatabase(std::string& reason) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) {
            reason = "cannot create folder " + folder.string() + ": " + error.message();
            return false;
        }
    }

    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db.reset(raw);  // SQLite hands out a handle even when opening fails
    if (rc != SQLITE_OK) {
        reason = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        return false;
    }
    // A second copy of the game may be writing at the same moment; wait for it briefly
    // rather than dropping the write.
    sqlite3_busy_timeout(db.get(), 1000);

    const bool readOnly = sqlite3_db_readonly(db.get(), "main") == 1;
    // WAL: a commit is one append to the log, and a killed process leaves a log that the next
    // open replays. synchronous=FULL makes the commit reach the disk before the call returns,
    // so not even a power cut loses a write that returned. Writes are rare (a few per screen).
    // A read-only file cannot switch modes; it is still read below.
    if (!IsOurs(reason)) {
        return false;
    }
    if (!readOnly &&
        !(Exec("PRAGMA journal_mode=WAL", reason) && Exec("PRAGMA synchronous=FULL", reason) &&
          Exec("CREATE TABLE IF NOT EXISTS preferences ("
               "key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)",
               reason))) {
        return false;
    }

    Statement select = Prepare("SELECT key, value FROM preferences", reason);
    if (!select) {
        return false;
    }
    int step;
    while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
        cache[ColumnText(select.get(), 0)] = ColumnText(select.get(), 1);
    }
    if (step != SQLITE_DONE) {
        reason = sqlite3_errmsg(db.get());
        return false;
    }
    if (readOnly) {
        return true;
    }
    upsert = Prepare(
        "INSERT INTO preferences (key, value) VALUES (?1, ?2) "
        "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
        reason);
    remove = Prepare("DELETE FROM preferences WHERE key = ?1", reason);
    return upsert && remove;
}

bool Preferences::Impl::IsOurs(std::string& reason) {
    // Reading the schema is the first read of the file: garbage fails here.
    Statement tables = Prepare("SELECT name FROM sqlite_master WHERE type = 'table'", reason);
    int step = tables ? sqlite3_step(tables.get()) : SQLITE_ERROR;
    bool ours = true;
    bool hasTable = false;
    for (; step == SQLITE_ROW; step = sqlite3_step(tables.get())) {
        const std::string name = ColumnText(tables.get(), 0);
        const bool preferences = name == "preferences";
        // The scheduled notifications live in the same file (LocalNotifications), and their
        // numbering makes SQLite keep a table of its own.
        const bool beside = name == "notification_channels" ||
                            name == "scheduled_notifications" || name == "sqlite_sequence";
        ours = ours && (preferences || beside);
        hasTable = hasTable || preferences;
    }
    if (step != SQLITE_DONE) {
        const int code = sqlite3_extended_errcode(db.get());
        reason = sqlite3_errmsg(db.get());
        foreign = code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
        return false;
    }
    tables.reset();
    std::string columns;
    if (ours && hasTable && !Prepare("SELECT key, value FROM preferences LIMIT 0", columns)) {
        ours = false;
    }
    if (!ours) {
        reason = "the database holds other tables than a preference table of key and value";
        foreign = true;
        return false;
    }
    return true;
}

std::string Preferences::Impl::MoveAside() {
    const std::string kept = path + ".broken-" + Paths::UtcStamp();
    std::error_code error;
    std::filesystem::rename(path, kept, error);
    if (error) {
        return error.message();
    }
    // The journal belongs to the file it was written for.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ignored;
        if (std::filesystem::exists(path + suffix, ignored)) {
            std::filesystem::rename(path + suffix, kept + suffix, ignored);
        }
    }
    return "";
}

bool Preferences::Impl::WriteEverything(std::string& reason) {
    if (!Exec("BEGIN IMMEDIATE", reason)) {
        return false;
    }
    bool ok = Exec("DELETE FROM preferences", reason);
    for (auto it = cache.begin(); ok && it != cache.end(); ++it) {
        ok = Bind(upsert.get(), 1, it->first) && Bind(upsert.get(), 2, it->second) &&
             sqlite3_step(upsert.get()) == SQLITE_DONE;
        if (!ok) {
            reason = sqlite3_errmsg(db.get());
        }
        sqlite3_reset(upsert.get());
        sqlite3_clear_bindings(upsert.get());
    }
    if (ok && Exec("COMMIT", reason)) {
        return true;
    }
    std::string ignored;
    Exec("ROLLBACK", ignored);
    return false;
}

void Preferences::Impl::LimitPages(int64_t pages) {
    if (db) {
        std::string ignored;
        Exec(("PRAGMA max_page_count = " + std::to_string(pages)).c_str(), ignored);
    }
}

bool Preferences::Impl::Exec(const char* sql, std::string& reason) {
    Statement statement = Prepare(sql, reason);
    if (!statement) {
        return false;
    }
    int step;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
    }
    if (step != SQLITE_DONE) {
        reason = sqlite3_errmsg(db.get());
        return false;
    }
    return true;
}

Statement Preferences::Impl::Prepare(const char* sql, std::string& reason) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) !=
        SQLITE_OK) {
        reason = sqlite3_errmsg(db.get());
        sqlite3_finalize(raw);
        return nullptr;
    }
    return Statement(raw);
}

void Preferences::Impl::Close() {
    failing = false;
    upsert.reset();
    remove.reset();
    db.reset();
}

void Preferences::Impl::Write(sqlite3_stmt* statement, std::string_view key,
                              const std::string* value) {
    if (failing) {
        // A full disk or a lock may have gone away: the store on disk may lack any change
        // since the failure, so everything in memory is written before this one.
        std::string reason;
        if (!WriteEverything(reason)) {
            return;
        }
        failing = false;
        saving = true;
        Log::Warning("preference store " + path + ": saving is back on");
    }
    if (!saving) {
        return;
    }
    // Each statement is its own transaction (autocommit): once step returns DONE the change
    // is committed.
    int rc = SQLITE_MISUSE;
    if (Bind(statement, 1, key) && (!value || Bind(statement, 2, *value))) {
        rc = sqlite3_step(statement);
    }
    const std::string reason = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db.get());
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc != SQLITE_DONE) {
        // One message, then memory only until a write works again: a full disk would
        // otherwise repeat it on every write.
        saving = false;
        failing = true;
        Log::Error("cannot write preference store " + path + ": " + reason + kSavingPaused);
    }
}

Preferences::Preferences() : impl_(std::make_unique<Impl>()) {
}

Preferences::~Preferences() = default;

Preferences& Preferences::Storage() {
    static Preferences store;
    return store;
}

Preferences& Preferences::Instance() {
    Preferences& store = Storage();
    if (!store.impl_->opened) {
        store.impl_->Open(DefaultPath());
    }
    return store;
}

std::string Preferences::DefaultPath() {
    return (std::filesystem::path(Paths::DataDir()) / "preferences.db").string();
}

bool Preferences::Reopen(const std::string& path) {
    Preferences& store = Storage();
    ++store.revision_;
    return store.impl_->Open(path);
}

std::optional<std::string> Preferences::GetString(const std::string& key) const {
    const auto found = impl_->cache.find(key);
    if (found == impl_->cache.end()) {
        return std::nullopt;
    }
    return found->second;
}

const std::string* Preferences::Find(const std::string& key) const {
    const auto found = impl_->cache.find(key);
    return found == impl_->cache.end() ? nullptr : &found->second;
}

std::string Preferences::GetString(const std::string& key, const std::string& fallback) const {
    const auto found = impl_->cache.find(key);
    return found == impl_->cache.end() ? fallback : found->second;
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    ++revision_;
    impl_->Write(impl_->upsert.get(), key, &value);
    impl_->cache[key] = value;
}

bool Preferences::HasKey(const std::string& key) const {
    return impl_->cache.contains(key);
}

std::vector<std::string> Preferences::KeysStartingWith(std::string_view prefix) const {
    std::vector<std::string> keys;
    for (const auto& [key, value] : impl_->cache) {
        if (key.starts_with(prefix)) {
            keys.push_back(key);
        }
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

void Preferences::DeleteKey(const std::string& key) {
    ++revision_;
    impl_->Write(impl_->remove.get(), key, nullptr);
    impl_->cache.erase(key);
}

void Preferences::Save() {
    // Nothing is pending: every Set and Delete committed before it returned.
}

void Preferences::LimitPagesForTesting(int64_t pages) {
    impl_->LimitPages(pages);
}

bool Preferences::SavingEnabled() const {
    return impl_->saving;
}

const std::string& Preferences::Path() const {
    return impl_->path;
}

}  // namespace engine
