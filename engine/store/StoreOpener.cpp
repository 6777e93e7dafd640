#include "engine/store/StoreOpener.h"

#include <sqlite3.h>

#include "engine/core/Log.h"
#include "engine/store/LogQuote.h"
#include "engine/store/SqliteStatement.h"
#include "engine/store/StoreStatements.h"

namespace engine {
namespace {

// How long a write waits for another process that holds the file's write lock before it is
// reported as failed. Writes are tiny, so a holder that takes longer is stuck, not busy.
constexpr int kBusyTimeoutMilliseconds = 250;

constexpr std::string_view kCreateTableSql =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID";

// Result codes that say the file's content is not a usable database, as opposed to the file
// being unreachable (permissions, locks, I/O).
bool MeansDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

}  // namespace

StoreOpener StoreOpener::Open(const std::filesystem::path& file) {
    StoreOpener opener;
    const bool inMemory = file.empty();
    // SQLite reads a name starting with "file:" as a URI with options, and ":memory:" as no
    // file at all; an absolute path is always just a path, whatever the user's directory is.
    std::string name = ":memory:";
    if (!inMemory) {
        std::error_code ec;
        name = std::filesystem::absolute(file, ec).string();
        if (ec) {
            opener.Fail(Outcome::Failed, "cannot make the path absolute: " + ec.message());
            return opener;
        }
    }
    auto opened = SqliteDatabase::Open(name, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (opened.code != SQLITE_OK) {
        opener.Fail(Outcome::Failed, opened.error);
        return opener;
    }
    SqliteDatabase& database = opened.database;
    sqlite3_busy_timeout(database.Handle(), kBusyTimeoutMilliseconds);

    // Opening is lazy and accepts any file; the first real read tells whether it is a database.
    auto statements = std::make_unique<StoreStatements>();
    bool hasTable = false;
    if (!opener.CheckIntegrity(database) || !opener.FindTable(database, hasTable) ||
        (hasTable && !opener.PrepareAll(database, *statements))) {
        statements.reset();
        if (opener.outcome == Outcome::Damaged)
            opener.damaged = std::move(database);
        return opener;
    }
    if (!inMemory)
        opener.UseWriteAheadLog(database, file);
    if (!hasTable) {
        if (database.Exec(kCreateTableSql) != SQLITE_OK) {
            opener.Fail(Outcome::Failed, "cannot create the kv table: " + database.LastError());
            return opener;
        }
        if (!opener.PrepareAll(database, *statements))
            return opener;
    }
    opener.outcome = Outcome::Ready;
    opener.store.reset(new Store(file, std::make_unique<SqliteDatabase>(std::move(database)),
                                 std::move(statements)));
    return opener;
}

bool StoreOpener::FindTable(SqliteDatabase& database, bool& found) {
    int code = SQLITE_OK;
    SqliteStatement find =
        SqliteStatement::Prepare(database, "SELECT 1 FROM sqlite_schema WHERE name = 'kv'", code);
    if (code == SQLITE_OK)
        code = find.Step();
    if (code == SQLITE_ROW || code == SQLITE_DONE) {
        found = code == SQLITE_ROW;
        return true;
    }
    Fail(MeansDamage(code) ? Outcome::Damaged : Outcome::Failed, database.LastError());
    return false;
}

bool StoreOpener::PrepareAll(SqliteDatabase& database, StoreStatements& statements) {
    return Prepare(database, StoreStatements::kGetSql, statements.get) &&
           Prepare(database, StoreStatements::kSetSql, statements.set) &&
           Prepare(database, StoreStatements::kHasSql, statements.has);
}

bool StoreOpener::CheckIntegrity(SqliteDatabase& database) {
    int code = SQLITE_OK;
    SqliteStatement check = SqliteStatement::Prepare(database, "PRAGMA quick_check", code);
    if (code == SQLITE_OK) {
        // One row "ok", or one row per problem found.
        std::string problems;
        int rows = 0;
        while ((code = check.Step()) == SQLITE_ROW) {
            const std::string row = check.ColumnText(0);
            if (row == "ok")
                continue;
            if (++rows <= 3)
                problems += (problems.empty() ? "" : "; ") + row;
        }
        if (code == SQLITE_DONE && rows == 0)
            return true;
        if (code == SQLITE_DONE) {
            Fail(Outcome::Damaged, fmt::format("quick_check found {} problem{}: {}", rows,
                                               rows == 1 ? "" : "s", problems));
            return false;
        }
    }
    Fail(MeansDamage(code) ? Outcome::Damaged : Outcome::Failed, database.LastError());
    return false;
}

void StoreOpener::UseWriteAheadLog(SqliteDatabase& database, const std::filesystem::path& file) {
    // The journal mode persists in the file; synchronous is per connection and must be set on
    // every open. WAL with NORMAL commits each write to the log before SetInt returns, which a
    // killed process cannot undo.
    int code = SQLITE_OK;
    SqliteStatement mode = SqliteStatement::Prepare(database, "PRAGMA journal_mode=WAL", code);
    if (code == SQLITE_OK)
        code = mode.Step();
    if (code == SQLITE_ROW) {
        if (const std::string now = mode.ColumnText(0); now != "wal") {
            Log::Warningf("store: {} stays in journal mode \"{}\" (read-only?)",
                          QuotePathForLog(file), now);
        }
    } else {
        Log::Warningf("store: could not switch {} to WAL: {}", QuotePathForLog(file),
                      database.LastError());
    }
    mode = SqliteStatement();
    if (database.Exec("PRAGMA synchronous=NORMAL") != SQLITE_OK) {
        Log::Warningf("store: could not set synchronous=NORMAL on {}: {}", QuotePathForLog(file),
                      database.LastError());
    }
}

bool StoreOpener::Prepare(SqliteDatabase& database, std::string_view sql,
                          SqliteStatement& statement) {
    int code = SQLITE_OK;
    statement = SqliteStatement::Prepare(database, sql, code);
    if (code == SQLITE_OK)
        return true;
    // Statements are prepared after the table is known to exist, so a plain SQL error on a
    // writable file means a "kv" table of some other shape: the file is a database, but not
    // one the store can use.
    const bool foreignTable = (code & 0xff) == SQLITE_ERROR && !database.IsReadOnly();
    const std::string error = database.LastError();
    Fail(MeansDamage(code) || foreignTable ? Outcome::Damaged : Outcome::Failed,
         foreignTable ? "its kv table cannot be used: " + error : error);
    return false;
}

}  // namespace engine
