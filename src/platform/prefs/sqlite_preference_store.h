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
#include <string_view>

#include "platform/prefs/preference_cache.h"
#include "platform/prefs/save_lock.h"
#include "platform/prefs/sqlite_handles.h"

namespace engine {

class SqlitePreferenceStore final : public PreferenceCache {
public:
    /// Why a save could not be opened; decides whether it is moved aside.
    enum class OpenFailure {
        None,
        Unavailable,  ///< busy, locked, read-only, out of memory, no such folder: the file may well be sound
        Unreadable,   ///< not a database, damaged, or not our table
    };
    /// How the file is opened.
    enum class Access {
        ReadWrite,  ///< the normal way; falls to reading only when the file itself is read-only
        ReadOnly,   ///< reading only, touching nothing beside the file (a save in a read-only folder)
    };
    struct OpenResult {
        std::unique_ptr<SqlitePreferenceStore> store;  ///< null on failure
        OpenFailure failure = OpenFailure::None;
        std::string reason;  ///< what SQLite said went wrong; empty on success
    };

    /// Opens or creates the save at `path`, runs a quick integrity check,
    /// reads every value and checkpoints the log. Leaves a failing file as it
    /// is and logs no error: the caller decides what a failure means. On
    /// success the store takes `lock` and gives it up after its connection
    /// has closed; on failure the caller keeps it.
    static OpenResult Open(const std::string& path, SaveLock& lock, Access access = Access::ReadWrite);

    /// Commits what is pending (a clean exit keeps the last frame too).
    ~SqlitePreferenceStore() override;

    /// Writes the changed keys in one transaction; no SQL at all when nothing
    /// changed. A failed write is rolled back, logged once until a write works
    /// again, and the changes stay pending for the next commit.
    void Commit() override;
    /// Folds the log into the file and truncates it; a failure is a warning.
    void Checkpoint() override;
    /// True when nothing is pending: every change so far is in the file.
    bool AllChangesSaved() const override { return !HasChanges(); }
    /// True when the file could only be opened for reading: every commit will fail.
    bool readOnly() const { return readOnly_; }

private:
    SqlitePreferenceStore(std::string path, SqliteDatabase database, bool readOnly);
    void PrepareStatements();
    void ReadAllValues();
    bool WriteChanges();
    bool WriteChange(const Change& change);
    void ReportCommitFailure(std::string_view reason);

    std::string path_;
    SaveLock lock_;            // declared first: given up only after the connection has closed
    SqliteDatabase database_;  // declared before the statements, which it must outlive
    SqliteStatement begin_;
    SqliteStatement commit_;
    SqliteStatement rollback_;
    SqliteStatement upsert_;
    SqliteStatement erase_;
    SqliteStatement eraseAll_;
    bool readOnly_ = false;
    bool commitFailing_ = false;  // an error was logged and no commit has worked since
};

}  // namespace engine
