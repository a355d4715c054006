#pragma once
// Owning handles for SQLite's connection and statement objects.

#include <sqlite3.h>

#include <memory>

namespace engine {

struct CloseSqliteDatabase {
    void operator()(sqlite3* database) const { sqlite3_close_v2(database); }
};
struct FinalizeSqliteStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

/// A connection, closed on destruction (after its statements, which it outlives).
using SqliteDatabase = std::unique_ptr<sqlite3, CloseSqliteDatabase>;
/// A prepared statement, finalized on destruction.
using SqliteStatement = std::unique_ptr<sqlite3_stmt, FinalizeSqliteStatement>;

}  // namespace engine
