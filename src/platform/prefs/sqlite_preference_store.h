#pragma once
// The preference store kept in an SQLite file: one STRICT table of keys and
// values, in write-ahead-log mode with synchronous=NORMAL, so a commit costs
// no flush to disk and a killed process loses nothing it committed.
//
// Every value is read into memory when the file opens; the file is touched
// again only by `Commit` (the changed keys, one transaction, statements
// prepared once) and `Checkpoint`.

#include <memory>
#include <string>

#include "platform/prefs/preference_cache.h"
#include "platform/prefs/sqlite_handles.h"

namespace engine {

class SqlitePreferenceStore final : public PreferenceCache {
public:
    /// Why a save could not be opened; decides whether it is moved aside.
    enum class OpenFailure {
        None,
        Unavailable,  ///< busy, locked or out of memory: the file may well be sound
        Unreadable,   ///< cannot be opened, not a database, damaged, or not our table
    };
    struct OpenResult {
        std::unique_ptr<SqlitePreferenceStore> store;  ///< null on failure
        OpenFailure failure = OpenFailure::None;
        std::string reason;  ///< what SQLite said went wrong; empty on success
    };

    /// Opens or creates the save at `path`, runs a quick integrity check,
    /// reads every value and checkpoints the log. Leaves a failing file as it
    /// is and logs no error: the caller decides what a failure means.
    static OpenResult Open(const std::string& path);

    /// Commits what is pending (a clean exit keeps the last frame too).
    ~SqlitePreferenceStore() override;

    /// Writes the changed keys in one transaction; no SQL at all when nothing
    /// changed. A failed write is rolled back, logged once until a write works
    /// again, and the changes stay pending for the next commit.
    void Commit() override;
    /// Folds the log into the file and truncates it; a failure is a warning.
    void Checkpoint() override;

private:
    SqlitePreferenceStore(std::string path, SqliteDatabase database);
    void PrepareStatements();
    void ReadAllValues();
    bool WriteChanges();
    bool WriteChange(const Change& change);
    void ReportCommitFailure();

    std::string path_;
    SqliteDatabase database_;  // declared before the statements, which it must outlive
    SqliteStatement begin_;
    SqliteStatement commit_;
    SqliteStatement rollback_;
    SqliteStatement upsert_;
    SqliteStatement erase_;
    SqliteStatement eraseAll_;
    bool commitFailing_ = false;  // an error was logged and no commit has worked since
};

}  // namespace engine
