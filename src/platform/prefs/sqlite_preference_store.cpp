#include "platform/prefs/sqlite_preference_store.h"

#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "platform/log/log.h"

namespace engine {
namespace {

// STRICT keeps each value's kind as written: with plain column affinity the
// text "12" would come back as the number 12.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) "
    "STRICT, WITHOUT ROWID";
// The table as SQLite keeps its definition: a save holds this and nothing else.
constexpr std::string_view kTableDefinition =
    "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID";
constexpr const char* kSelectAll = "SELECT key, value FROM preferences";
constexpr const char* kUpsert =
    "INSERT INTO preferences (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = "
    "excluded.value";
constexpr const char* kErase = "DELETE FROM preferences WHERE key = ?1";
constexpr const char* kEraseAll = "DELETE FROM preferences";
// Takes the write lock at once: a deferred transaction could fail halfway when upgrading it.
constexpr const char* kBegin = "BEGIN IMMEDIATE";
constexpr const char* kCommit = "COMMIT";
constexpr const char* kRollback = "ROLLBACK";
// How long to wait for a lock another connection holds before giving up.
constexpr int kBusyTimeoutMilliseconds = 200;

using OpenFailure = SqlitePreferenceStore::OpenFailure;

// Thrown while opening only; `Open` turns it into its result.
struct OpenError {
    OpenFailure failure;
    std::string reason;
};

// Only an answer about the file's contents makes it unreadable. Busy, locked,
// read-only, missing folders, full disks and input/output errors say nothing
// about the save, which must not be moved aside for them.
OpenFailure Classify(int code) {
    switch (code & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
        case SQLITE_SCHEMA:
        case SQLITE_MISMATCH:
        case SQLITE_ERROR:  // our own statements failing: the file holds some other table
            return OpenFailure::Unreadable;
        default:
            return OpenFailure::Unavailable;
    }
}

// SQLite's file URI of `path`, for the options only a URI can carry.
std::string FileUri(const std::string& path) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#')
            uri += fmt::format("%{:02x}", static_cast<unsigned char>(c));
        else
            uri += c;
    }
    return uri;
}

sqlite3* OpenConnection(const std::string& path, SqlitePreferenceStore::Access access, int& code) {
    sqlite3* connection = nullptr;
    if (access == SqlitePreferenceStore::Access::ReadWrite) {
        code =
            sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    } else {
        // A folder we cannot write to holds no log or shared-memory file for
        // us either; immutable reads the file alone and takes no locks (the
        // save lock stands for them).
        code = sqlite3_open_v2((FileUri(path) + "?immutable=1").c_str(), &connection,
                               SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    }
    return connection;
}

bool Succeeded(int code) { return code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE; }

void Check(sqlite3* database, int code) {
    if (Succeeded(code)) return;
    throw OpenError{Classify(code), database ? sqlite3_errmsg(database) : sqlite3_errstr(code)};
}

void Execute(sqlite3* database, const char* sql) {
    Check(database, sqlite3_exec(database, sql, nullptr, nullptr, nullptr));
}

SqliteStatement Prepare(sqlite3* database, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    const int code = sqlite3_prepare_v3(database, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    SqliteStatement owned(statement);
    Check(database, code);
    return owned;
}

// The full check, not quick_check: quick_check passes keys stored out of
// order, and in such a file a change lands beside the key it should replace
// and is lost at the next opening. A save of our size costs well under a
// millisecond either way.
void CheckIntegrity(sqlite3* database) {
    SqliteStatement check = Prepare(database, "PRAGMA integrity_check(1)");
    Check(database, sqlite3_step(check.get()));
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    if (verdict == nullptr || std::string_view(verdict) != "ok") {
        throw OpenError{OpenFailure::Unreadable,
                        fmt::format("integrity check failed: {}", verdict ? verdict : "no answer")};
    }
}

std::string_view ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string_view(text, std::size_t(sqlite3_column_bytes(statement, column)))
                : std::string_view();
}

// Whether a write would reach the file: one that goes through a transaction
// and is rolled back. SQLite can open a file for writing and still refuse
// every write (a header that asks for a newer file format, a full disk), and
// a store that learns it only at its first commit would claim to save.
bool CanWrite(sqlite3* database) {
    Execute(database, "BEGIN IMMEDIATE");
    const int code = sqlite3_exec(database, "PRAGMA user_version = 0", nullptr, nullptr, nullptr);
    sqlite3_exec(database, kRollback, nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) return true;
    Check(database, Classify(code) == OpenFailure::Unreadable ? code : SQLITE_OK);  // damage is damage
    return false;
}

// True when the file holds our table, false when it holds nothing yet. Any
// other object (a table of other columns, a trigger, a view) means the file
// is not a save of ours: writes into it could fail or do other things.
bool HasPreferencesTable(sqlite3* database) {
    SqliteStatement schema = Prepare(database, "SELECT name, sql FROM sqlite_schema");
    bool found = false;
    int code;
    while ((code = sqlite3_step(schema.get())) == SQLITE_ROW) {
        const std::string_view name = ColumnText(schema.get(), 0);
        if (name != "preferences" || ColumnText(schema.get(), 1) != kTableDefinition)
            throw OpenError{OpenFailure::Unreadable,
                            fmt::format("not a save: it holds '{}'", name.substr(0, 40))};
        found = true;
    }
    Check(database, code);
    return found;
}

// Runs a statement to its end and makes it ready for the next run.
bool Run(sqlite3_stmt* statement) {
    const int code = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return Succeeded(code);
}

// The bound text is the key held by the cache, alive until the statement has run.
void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text(statement, index, text.data(), int(text.size()), SQLITE_STATIC);
}

struct ValueBinder {
    sqlite3_stmt* statement;
    int index;
    void operator()(std::monostate) const { sqlite3_bind_null(statement, index); }
    void operator()(int value) const { sqlite3_bind_int(statement, index, value); }
    void operator()(float value) const { sqlite3_bind_double(statement, index, double(value)); }
    void operator()(const std::string& value) const { BindText(statement, index, value); }
};

}  // namespace

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::Open(const std::string& path, SaveLock& lock,
                                                              Access access) {
    int openCode = SQLITE_OK;
    sqlite3* connection = OpenConnection(path, access, openCode);
    SqliteDatabase database(connection);
    try {
        Check(connection, openCode);
        sqlite3_busy_timeout(connection, kBusyTimeoutMilliseconds);
        // The first statement reads the file header: a file that is no database fails here.
        if (access == Access::ReadWrite) Execute(connection, "PRAGMA journal_mode=WAL");
        Execute(connection, "PRAGMA synchronous=NORMAL");
        CheckIntegrity(connection);
        const bool hasTable = HasPreferencesTable(connection);
        const bool readOnly = access == Access::ReadOnly || sqlite3_db_readonly(connection, "main") == 1 ||
                              !CanWrite(connection);
        if (!readOnly) Execute(connection, kCreateTable);
        std::unique_ptr<SqlitePreferenceStore> store(
            new SqlitePreferenceStore(path, std::move(database), readOnly));
        if (!readOnly || hasTable) {
            store->PrepareStatements();
            store->ReadAllValues();
        }
        if (!readOnly) store->Checkpoint();  // opening is a quiet moment
        store->lock_ = std::move(lock);      // only now: a failure above leaves it with the caller
        return {std::move(store), OpenFailure::None, {}};
    } catch (const OpenError& error) {
        return {nullptr, error.failure, error.reason};
    }
}

SqlitePreferenceStore::SqlitePreferenceStore(std::string path, SqliteDatabase database, bool readOnly)
    : path_(std::move(path)), database_(std::move(database)), readOnly_(readOnly) {}

SqlitePreferenceStore::~SqlitePreferenceStore() { Commit(); }

void SqlitePreferenceStore::PrepareStatements() {
    sqlite3* database = database_.get();
    begin_ = Prepare(database, kBegin);
    commit_ = Prepare(database, kCommit);
    rollback_ = Prepare(database, kRollback);
    upsert_ = Prepare(database, kUpsert);
    erase_ = Prepare(database, kErase);
    eraseAll_ = Prepare(database, kEraseAll);
}

void SqlitePreferenceStore::ReadAllValues() {
    sqlite3* database = database_.get();
    SqliteStatement select = Prepare(database, kSelectAll);
    int code;
    while ((code = sqlite3_step(select.get())) == SQLITE_ROW) {
        std::string key(ColumnText(select.get(), 0));
        switch (sqlite3_column_type(select.get(), 1)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 value = sqlite3_column_int64(select.get(), 1);
                if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
                    Load(std::move(key), int(value));
                } else {
                    Log::Warning(
                        fmt::format("preferences: '{}' holds key '{}' with {}, beyond a 32-bit int; "
                                    "ignoring it",
                                    path_, key, value));
                }
                break;
            }
            case SQLITE_FLOAT:
                Load(std::move(key), float(sqlite3_column_double(select.get(), 1)));
                break;
            case SQLITE_TEXT:
                Load(std::move(key), std::string(ColumnText(select.get(), 1)));
                break;
            default:
                Log::Warning(
                    fmt::format("preferences: '{}' holds key '{}' with a value that is neither a "
                                "number nor text; ignoring it",
                                path_, key));
        }
    }
    Check(database, code);
}

void SqlitePreferenceStore::Commit() {
    if (!HasChanges()) return;
    if (readOnly_) {
        ReportCommitFailure("the save is read-only");
        return;
    }
    if (WriteChanges()) {
        if (commitFailing_) Log::Info(fmt::format("preferences: writing to '{}' works again", path_));
        commitFailing_ = false;
        ForgetChanges();
        return;
    }
    ReportCommitFailure(sqlite3_errmsg(database_.get()));  // before the rollback replaces the message
    Run(rollback_.get());
}

bool SqlitePreferenceStore::WriteChanges() {
    if (!Run(begin_.get())) return false;
    if (ClearAllPending() && !Run(eraseAll_.get())) return false;
    for (const Change* change : Changes()) {
        if (!WriteChange(*change)) return false;
    }
    return Run(commit_.get());
}

bool SqlitePreferenceStore::WriteChange(const Change& change) {
    const auto& [key, entry] = change;
    if (std::holds_alternative<std::monostate>(entry.value)) {
        BindText(erase_.get(), 1, key);
        return Run(erase_.get());
    }
    BindText(upsert_.get(), 1, key);
    std::visit(ValueBinder{upsert_.get(), 2}, entry.value);
    return Run(upsert_.get());
}

void SqlitePreferenceStore::ReportCommitFailure(std::string_view reason) {
    if (commitFailing_) return;  // once per failing streak, not once per frame
    commitFailing_ = true;
    Log::Error(fmt::format("preferences: cannot write {} changed keys to '{}' ({}); {}", Changes().size(),
                           path_, reason,
                           readOnly_ ? "they stay in memory and are lost when the run ends"
                                     : "keeping them in memory and trying again at the next commit"));
}

void SqlitePreferenceStore::Checkpoint() {
    if (readOnly_) return;  // nothing of ours in the log
    const int code =
        sqlite3_wal_checkpoint_v2(database_.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (code != SQLITE_OK) {
        Log::Warning(
            fmt::format("preferences: cannot checkpoint '{}' ({})", path_, sqlite3_errmsg(database_.get())));
    }
}

}  // namespace engine
