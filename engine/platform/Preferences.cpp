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
using Pairs = std::unordered_map<std::string, std::string>;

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
    // Writing: changes go to the disk as they are made. Retrying: the store could not be
    // written at the last try; the next change tries again and then stores everything.
    // Untouchable: a store exists that could not be read; writing would replace it.
    enum class Mode { Writing, Retrying, Untouchable };

    std::string path;
    Mode mode = Mode::Retrying;
    // Declared before the statements so that they are finalized before it closes.
    Database db;
    Statement upsert;
    Statement remove;

    bool Open(const std::string& where, Pairs& pairs);
    void Write(const std::string& key, const std::string* value, const Pairs& pairs);
    /// For tests: caps the database at `pages` pages, as a full disk would.
    void LimitPages(int64_t pages);

private:
    void Close();
    /// Opens the file for writing and reads every pair into `pairs`; false with the reason,
    /// and `foreign` set when the file is not a store of ours.
    bool OpenWritable(Pairs& pairs, std::string& reason, bool& foreign);
    /// Reads every pair of the file without writing anything, not even a journal.
    bool ReadOnly(Pairs& pairs, std::string& reason);
    bool ReadAll(Pairs& pairs, std::string& reason);
    /// False, with `foreign` set, when the file is not SQLite or holds tables of its own but
    /// no usable preference table.
    bool IsOurs(std::string& reason, bool& foreign);
    /// Renames the file (and its journal) to "<path>.broken-<UTC time>"; "" or why it failed.
    std::string MoveAside();
    /// Writes every pair in one transaction, replacing what the file holds.
    bool WriteEverything(const Pairs& pairs, std::string& reason);
    bool Exec(const char* sql, std::string& reason);
    Statement Prepare(const char* sql, std::string& reason);
};

bool Preferences::Impl::Open(const std::string& where, Pairs& pairs) {
    Close();
    path = where;
    std::string reason;
    bool foreign = false;
    if (OpenWritable(pairs, reason, foreign)) {
        mode = Mode::Writing;
        return true;
    }
    if (foreign) {
        // Garbage or another program's database: keep it for whoever wants it and start a new
        // store, or saving would stay off on every start from now on.
        Close();
        pairs.clear();
        if (const std::string kept = MoveAside(); !kept.empty()) {
            mode = Mode::Untouchable;
            Log::Error("cannot open preference store " + path + ": " + reason +
                       "; cannot move it aside: " + kept + kSavingOff);
            return false;
        }
        Log::Warning("preference store " + path + " was not one of ours (" + reason +
                     "); moved it aside and started a new one");
        reason.clear();
        if (OpenWritable(pairs, reason, foreign)) {
            mode = Mode::Writing;
            return true;
        }
    }
    // Cannot write (a full disk, a read-only file or folder): play on what the store holds.
    Close();
    pairs.clear();
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) {
        mode = Mode::Retrying;
        Log::Error("cannot open preference store " + path + ": " + reason + kSavingPaused);
        return false;
    }
    std::string readReason;
    if (ReadOnly(pairs, readReason)) {
        mode = Mode::Retrying;
        Log::Error("cannot write preference store " + path + ": " + reason +
                   "; playing on what it holds" + kSavingPaused);
        return false;
    }
    pairs.clear();
    mode = Mode::Untouchable;
    Log::Error("cannot read preference store " + path + ": " + readReason +
               "; it is left as it is" + kSavingOff);
    return false;
}

bool Preferences::Impl::OpenWritable(Pairs& pairs, std::string& reason, bool& foreign) {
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
    if (sqlite3_db_readonly(db.get(), "main") == 1) {
        reason = "the file is read-only";
        return false;
    }
    // A second copy of the game may be writing at the same moment; wait for it briefly
    // rather than dropping the write.
    sqlite3_busy_timeout(db.get(), 1000);
    // WAL: a commit is one append to the log, and a killed process leaves a log that the next
    // open replays. synchronous=FULL makes the commit reach the disk before the call returns,
    // so not even a power cut loses a write that returned. Writes are rare (a few per screen).
    if (!IsOurs(reason, foreign) ||
        !(Exec("PRAGMA journal_mode=WAL", reason) && Exec("PRAGMA synchronous=FULL", reason) &&
          Exec("CREATE TABLE IF NOT EXISTS preferences ("
               "key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)",
               reason) &&
          ReadAll(pairs, reason))) {
        return false;
    }
    upsert = Prepare(
        "INSERT INTO preferences (key, value) VALUES (?1, ?2) "
        "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
        reason);
    remove = Prepare("DELETE FROM preferences WHERE key = ?1", reason);
    return upsert && remove;
}

bool Preferences::Impl::ReadOnly(Pairs& pairs, std::string& reason) {
    // A store in WAL mode wants its shared-memory file, which a read-only folder cannot hold;
    // "immutable" reads the main file alone, which a clean exit has brought up to date.
    std::string uri = "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[static_cast<unsigned char>(c) >> 4];
            uri += kHex[static_cast<unsigned char>(c) & 0xF];
        } else {
            uri += c;
        }
    }
    for (const std::string& name : {path, uri + "?immutable=1"}) {
        Close();
        pairs.clear();
        sqlite3* raw = nullptr;
        const int rc =
            sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        db.reset(raw);
        bool foreign = false;
        if (rc == SQLITE_OK && IsOurs(reason, foreign) && ReadAll(pairs, reason)) {
            Close();
            return true;
        }
        if (rc != SQLITE_OK) {
            reason = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        }
    }
    Close();
    return false;
}

bool Preferences::Impl::ReadAll(Pairs& pairs, std::string& reason) {
    std::string missing;
    Statement select = Prepare("SELECT key, value FROM preferences", missing);
    if (!select) {
        // A store made but never written (read-only ever since) holds nothing yet.
        if (missing.starts_with("no such table")) {
            return true;
        }
        reason = missing;
        return false;
    }
    int step;
    while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
        pairs[ColumnText(select.get(), 0)] = ColumnText(select.get(), 1);
    }
    if (step != SQLITE_DONE) {
        reason = sqlite3_errmsg(db.get());
        return false;
    }
    return true;
}

bool Preferences::Impl::IsOurs(std::string& reason, bool& foreign) {
    // Reading the schema is the first read of the file: garbage fails here.
    Statement tables = Prepare("SELECT name FROM sqlite_master WHERE type = 'table'", reason);
    int step = tables ? sqlite3_step(tables.get()) : SQLITE_ERROR;
    bool hasPreferences = false;
    bool hasOurs = false;
    bool hasOthers = false;
    for (; step == SQLITE_ROW; step = sqlite3_step(tables.get())) {
        const std::string name = ColumnText(tables.get(), 0);
        // The scheduled notifications live in the same file (LocalNotifications). SQLite's
        // own tables (the statistics of ANALYZE, the numbering of rows) and whatever a tool
        // added beside ours are no reason to doubt the file.
        hasPreferences = hasPreferences || name == "preferences";
        const bool ours = name == "preferences" || name == "notification_channels" ||
                          name == "scheduled_notifications";
        hasOurs = hasOurs || ours;
        hasOthers = hasOthers || (!ours && !name.starts_with("sqlite_"));
    }
    if (step != SQLITE_DONE) {
        const int code = sqlite3_extended_errcode(db.get());
        reason = sqlite3_errmsg(db.get());
        foreign = code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
        return false;
    }
    tables.reset();
    if (hasOthers && !hasOurs) {
        reason = "the database holds another program's tables and none of ours";
        foreign = true;
        return false;
    }
    std::string columns;
    if (hasPreferences && !Prepare("SELECT key, value FROM preferences LIMIT 0", columns)) {
        reason = "its preference table has no key and value columns";
        foreign = true;
        return false;
    }
    return true;
}

std::string Preferences::Impl::MoveAside() {
    // Several damaged stores within one second each keep their own copy.
    const std::string stamped = path + ".broken-" + Paths::UtcStamp();
    std::string kept = stamped;
    std::error_code error;
    for (int n = 2;
         std::filesystem::exists(kept, error) || std::filesystem::exists(kept + "-wal", error);
         ++n) {
        kept = stamped + "-" + std::to_string(n);
    }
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

bool Preferences::Impl::WriteEverything(const Pairs& pairs, std::string& reason) {
    if (!Exec("BEGIN IMMEDIATE", reason)) {
        return false;
    }
    bool ok = Exec("DELETE FROM preferences", reason);
    for (auto it = pairs.begin(); ok && it != pairs.end(); ++it) {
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
    upsert.reset();
    remove.reset();
    db.reset();
}

void Preferences::Impl::Write(const std::string& key, const std::string* value,
                              const Pairs& pairs) {
    if (mode == Mode::Untouchable) {
        return;
    }
    if (mode == Mode::Retrying) {
        // A full disk may have room again, a folder may be writable again: the file may lack
        // any change since, so everything in memory is written, this change with it.
        std::string reason;
        if (!db) {
            Pairs onDisk;
            bool foreign = false;
            if (!OpenWritable(onDisk, reason, foreign)) {
                Close();
                return;
            }
        }
        if (!WriteEverything(pairs, reason)) {
            return;
        }
        mode = Mode::Writing;
        Log::Warning("preference store " + path + ": saving is back on");
        return;
    }
    // Each statement is its own transaction (autocommit): once step returns DONE the change
    // is committed.
    sqlite3_stmt* statement = value ? upsert.get() : remove.get();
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
        mode = Mode::Retrying;
        Log::Error("cannot write preference store " + path + ": " + reason + kSavingPaused);
    }
}

Preferences::Preferences() : impl_(std::make_unique<Impl>()) {
}

Preferences::~Preferences() = default;

std::string Preferences::DefaultPath() {
    return (std::filesystem::path(Paths::DataDir()) / Paths::kStoreFile).string();
}

bool Preferences::OpenStore(const std::string& path) {
    return impl_->Open(path, cache_);
}

void Preferences::Store(const std::string& key, const std::string* value) {
    impl_->Write(key, value, cache_);
}

void Preferences::LimitPagesForTesting(int64_t pages) {
    impl_->LimitPages(pages);
}

bool Preferences::SavingEnabled() const {
    return impl_->mode == Impl::Mode::Writing;
}

}  // namespace engine
