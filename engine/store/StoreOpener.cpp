#include "engine/store/StoreOpener.h"

#include <sqlite3.h>

#include <optional>
#include <system_error>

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

// Whether a failed call says the file's content is not a usable database, as opposed to the
// file being unreachable (permissions, locks, I/O). A header whose file or schema format this
// SQLite does not know (damage, or a file from somewhere else) comes as a plain SQLITE_ERROR
// that only its message tells apart.
bool MeansDamage(int code, const SqliteDatabase& database) {
    const int primary = code & 0xff;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
        return true;
    return primary == SQLITE_ERROR && database.LastError().starts_with("unsupported file format");
}

// The size of a regular file; nothing when there is none (or it cannot be looked at).
std::optional<uintmax_t> FileBytes(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return std::nullopt;
    const uintmax_t bytes = std::filesystem::file_size(file, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    return bytes;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path result = file;
    result += std::string(suffix);
    return result;
}

// "file:/the/path?immutable=1" for an absolute path, every byte outside the URI's unreserved
// set percent-encoded so that no '?', '#' or '%' of the path reads as URI syntax.
std::string ImmutableUri(const std::filesystem::path& absolute) {
    std::string uri = "file:";
    for (const unsigned char c : absolute.string()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '.' || c == '_' || c == '-' ||
                           c == '~';
        uri += plain ? std::string(1, static_cast<char>(c)) : fmt::format("%{:02X}", c);
    }
    return uri + "?immutable=1";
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
        if (!opener.CheckLogBesideEmptyFile(file))
            return opener;
    }
    opener.Connect(file, name, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    return opener;
}

StoreOpener StoreOpener::OpenReadOnly(const std::filesystem::path& file) {
    StoreOpener opener;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    if (ec) {
        opener.Fail(Outcome::Failed, "cannot make the path absolute: " + ec.message());
        return opener;
    }
    opener.Connect(file, absolute.string(), SQLITE_OPEN_READONLY);
    if (opener.outcome == Outcome::Ready)
        return opener;
    // A file in write-ahead-log mode in a folder nobody may write cannot get the shared-memory
    // file its readers need. Without a log to replay the file alone is the whole store, and
    // "immutable" reads it without that file; with a log left beside it, it would read an
    // older state, so it is left unread.
    std::string logError;
    if (std::optional<uintmax_t> logBytes = FileBytes(WithSuffix(absolute, "-wal"), logError);
        logBytes && *logBytes > 0) {
        return opener;
    }
    StoreOpener immutable;
    immutable.Connect(file, ImmutableUri(absolute), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    if (immutable.outcome == Outcome::Ready)
        return immutable;
    return opener;
}

void StoreOpener::Connect(const std::filesystem::path& file, const std::string& name, int flags) {
    const bool inMemory = file.empty();
    const bool writable = (flags & SQLITE_OPEN_READWRITE) != 0;
    auto opened = SqliteDatabase::Open(name, flags);
    if (opened.code != SQLITE_OK) {
        Fail(Outcome::Failed, opened.error);
        return;
    }
    SqliteDatabase& database = opened.database;
    sqlite3_busy_timeout(database.Handle(), kBusyTimeoutMilliseconds);

    // Opening is lazy and accepts any file; the first real read tells whether it is a database.
    auto statements = std::make_unique<StoreStatements>();
    bool hasTable = false;
    if (!CheckIntegrity(database) || !FindTable(database, hasTable) ||
        (hasTable && !PrepareAll(database, *statements))) {
        statements.reset();
        if (outcome == Outcome::Damaged)
            damaged = std::move(database);
        return;
    }
    if (!writable && !hasTable) {
        // A read-only view of a file without the table: an empty store, nothing to show.
        Fail(Outcome::Failed, "it holds no kv table");
        return;
    }
    // A file SQLite could only open read-only keeps its journal mode; the caller reads it.
    if (!inMemory && writable && !database.IsReadOnly())
        UseWriteAheadLog(database, file);
    if (!hasTable) {
        if (database.Exec(kCreateTableSql) != SQLITE_OK) {
            Fail(Outcome::Failed, "cannot create the kv table: " + database.LastError());
            return;
        }
        if (!PrepareAll(database, *statements))
            return;
    }
    outcome = Outcome::Ready;
    readOnly = !inMemory && database.IsReadOnly();
    store.reset(new Store(file, std::make_unique<SqliteDatabase>(std::move(database)),
                          std::move(statements)));
}

bool StoreOpener::CheckLogBesideEmptyFile(const std::filesystem::path& file) {
    // SQLite treats an empty database file as a new database and deletes the log beside it, so
    // a file emptied by damage would take the progress still held in its log with it.
    std::string error;
    const std::optional<uintmax_t> fileBytes = FileBytes(file, error);
    if (!fileBytes || *fileBytes > 0)
        return true;
    const std::optional<uintmax_t> logBytes = FileBytes(WithSuffix(file, "-wal"), error);
    if (!logBytes || *logBytes == 0)
        return true;
    Fail(Outcome::Damaged, fmt::format("it is empty, but its -wal holds {} bytes", *logBytes));
    return false;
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
    Fail(MeansDamage(code, database) ? Outcome::Damaged : Outcome::Failed, database.LastError());
    return false;
}

bool StoreOpener::PrepareAll(SqliteDatabase& database, StoreStatements& statements) {
    return Prepare(database, StoreStatements::kGetSql, statements.get) &&
           Prepare(database, StoreStatements::kSetSql, statements.set) &&
           Prepare(database, StoreStatements::kHasSql, statements.has);
}

bool StoreOpener::CheckIntegrity(SqliteDatabase& database) {
    int code = SQLITE_OK;
    // The full check, not quick_check: quick_check passes a table whose keys are out of order
    // (lookups then miss rows a listing shows). The store is a few dozen rows, so it is cheap.
    SqliteStatement check = SqliteStatement::Prepare(database, "PRAGMA integrity_check", code);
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
            Fail(Outcome::Damaged, fmt::format("integrity_check found {} problem{}: {}", rows,
                                               rows == 1 ? "" : "s", problems));
            return false;
        }
    }
    Fail(MeansDamage(code, database) ? Outcome::Damaged : Outcome::Failed, database.LastError());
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
    Fail(MeansDamage(code, database) || foreignTable ? Outcome::Damaged : Outcome::Failed,
         foreignTable ? "its kv table cannot be used: " + error : error);
    return false;
}

}  // namespace engine
