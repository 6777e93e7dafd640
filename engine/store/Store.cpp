#include "engine/store/Store.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <limits>
#include <optional>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/store/DamagedFile.h"
#include "engine/store/SqliteDatabase.h"
#include "engine/store/SqliteStatement.h"

namespace engine {

struct Store::Statements {
    SqliteStatement get;
    SqliteStatement set;
    SqliteStatement has;
};

namespace {

// How long a write waits for another process that holds the file's write lock before it is
// reported as failed. Writes are tiny, so a holder that takes longer is stuck, not busy.
constexpr int kBusyTimeoutMilliseconds = 250;

constexpr std::string_view kCreateTableSql =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID";
constexpr std::string_view kGetSql = "SELECT value FROM kv WHERE key = ?1";
constexpr std::string_view kSetSql =
    "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
    "excluded.value";
constexpr std::string_view kHasSql = "SELECT 1 FROM kv WHERE key = ?1";
constexpr std::string_view kAllSql = "SELECT key, value FROM kv ORDER BY key";
constexpr std::string_view kDeleteAllSql = "DELETE FROM kv";

// Keys and paths come from outside; in a log line they are quoted with control bytes escaped so
// that each call stays one readable line.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            out += fmt::format("\\x{:02x}", byte);
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string QuotedPath(const std::filesystem::path& path) {
    return Quoted(path.string());
}

// Result codes that say the file's content is not a usable database, as opposed to the file
// being unreachable (permissions, locks, I/O).
bool MeansDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::optional<int32_t> StoredInt32(const SqliteStatement& statement, int column) {
    if (statement.ColumnType(column) != SQLITE_INTEGER)
        return std::nullopt;
    const int64_t value = statement.ColumnInt(column);
    if (value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

std::string DescribeStoredValue(const SqliteStatement& statement, int column) {
    switch (statement.ColumnType(column)) {
        case SQLITE_INTEGER:
            return fmt::format("{}", statement.ColumnInt(column));
        case SQLITE_TEXT:
            return "text " + Quoted(statement.ColumnText(column).substr(0, 40));
        case SQLITE_FLOAT:
            return "a real number";
        case SQLITE_BLOB:
            return "a blob";
        default:
            return "NULL";
    }
}

std::filesystem::path HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    // Without HOME (a service, a stripped environment) the account's entry still knows it.
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found &&
        found->pw_dir && *found->pw_dir) {
        return found->pw_dir;
    }
    Log::Warning(
        "store: neither HOME nor the user database names a home directory; "
        "using the current directory");
    return {};
}

}  // namespace

// Opens a connection and makes it a working store in steps, each of which tells a damaged
// file (set it aside) from an unreachable one (give up and keep it).
struct StoreOpener {
    enum class Outcome { Ready, Damaged, Failed };

    Outcome outcome = Outcome::Failed;
    std::string reason;
    std::unique_ptr<Store> store;
    // The connection to a damaged file, still open so that the caller can close it untouched.
    SqliteDatabase damaged;

    static StoreOpener Open(const std::filesystem::path& file);

private:
    bool CheckIntegrity(SqliteDatabase& database);
    // Whether the file already has a "kv" table (of any shape).
    bool FindTable(SqliteDatabase& database, bool& found);
    bool PrepareAll(SqliteDatabase& database, Store::Statements& statements);
    void UseWriteAheadLog(SqliteDatabase& database, const std::filesystem::path& file);
    bool Prepare(SqliteDatabase& database, std::string_view sql, SqliteStatement& statement);
    void Fail(Outcome why, std::string text) {
        outcome = why;
        reason = std::move(text);
    }
};

StoreOpener StoreOpener::Open(const std::filesystem::path& file) {
    StoreOpener opener;
    const bool inMemory = file.empty();
    auto opened = SqliteDatabase::Open(inMemory ? std::string(":memory:") : file.string(),
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (opened.code != SQLITE_OK) {
        opener.Fail(Outcome::Failed, opened.error);
        return opener;
    }
    SqliteDatabase& database = opened.database;
    sqlite3_busy_timeout(database.Handle(), kBusyTimeoutMilliseconds);

    // Opening is lazy and accepts any file; the first real read tells whether it is a database.
    // Nothing is written to the file until it is known to be usable, so that a file set aside
    // is exactly the file that was found.
    auto statements = std::make_unique<Store::Statements>();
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

bool StoreOpener::PrepareAll(SqliteDatabase& database, Store::Statements& statements) {
    return Prepare(database, kGetSql, statements.get) &&
           Prepare(database, kSetSql, statements.set) && Prepare(database, kHasSql, statements.has);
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
            Log::Warningf("store: {} stays in journal mode \"{}\" (read-only?)", QuotedPath(file),
                          now);
        }
    } else {
        Log::Warningf("store: could not switch {} to WAL: {}", QuotedPath(file),
                      database.LastError());
    }
    mode = SqliteStatement();
    if (database.Exec("PRAGMA synchronous=NORMAL") != SQLITE_OK) {
        Log::Warningf("store: could not set synchronous=NORMAL on {}: {}", QuotedPath(file),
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

Store::Store(std::filesystem::path file, std::unique_ptr<SqliteDatabase> db,
             std::unique_ptr<Statements> kept)
    : path(std::move(file)), database(std::move(db)), statements(std::move(kept)) {}

Store::~Store() = default;

std::unique_ptr<Store> Store::OpenFile(const std::filesystem::path& file) {
    if (file.empty()) {
        Log::Error("store: no progress file path given");
        return nullptr;
    }
    if (const auto parent = file.parent_path(); !parent.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
        if (ec) {
            Log::Errorf("store: cannot create the directory {} for the progress file: {}",
                        QuotedPath(parent), ec.message());
            return nullptr;
        }
    }

    StoreOpener first = StoreOpener::Open(file);
    if (first.outcome == StoreOpener::Outcome::Ready) {
        Log::Infof("store: using progress file {}", QuotedPath(file));
        return std::move(first.store);
    }
    if (first.outcome == StoreOpener::Outcome::Failed) {
        Log::Errorf("store: cannot open progress file {}: {}", QuotedPath(file), first.reason);
        return nullptr;
    }

    first.damaged.KeepFilesUntouchedOnClose();
    first.damaged.Close();
    std::string moveError;
    const auto aside = SetDamagedFileAside(file, moveError);
    if (!aside) {
        Log::Errorf("store: progress file {} is damaged ({}) and was not set aside: {}",
                    QuotedPath(file), first.reason, moveError);
        return nullptr;
    }
    StoreOpener fresh = StoreOpener::Open(file);
    if (fresh.outcome != StoreOpener::Outcome::Ready) {
        Log::Errorf(
            "store: progress file {} is damaged ({}); moved it to {} but cannot create a "
            "fresh one: {}",
            QuotedPath(file), first.reason, QuotedPath(*aside), fresh.reason);
        return nullptr;
    }
    Log::Warningf(
        "store: progress file {} is damaged ({}); moved it to {} and started a fresh "
        "store",
        QuotedPath(file), first.reason, QuotedPath(*aside));
    return std::move(fresh.store);
}

std::unique_ptr<Store> Store::OpenMemory() {
    StoreOpener opener = StoreOpener::Open({});
    if (opener.outcome != StoreOpener::Outcome::Ready) {
        Log::Errorf("store: cannot create a memory store: {}", opener.reason);
        return nullptr;
    }
    return std::move(opener.store);
}

std::filesystem::path Store::DefaultPath() {
    // Relative values of XDG_DATA_HOME are invalid and ignored, as the base-directory rules say.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        if (const std::filesystem::path dir(xdg); dir.is_absolute()) {
            return dir / "ringfall" / "progress.db";
        }
    }
    return HomeDirectory() / ".local" / "share" / "ringfall" / "progress.db";
}

std::filesystem::path Store::PathInDataDir(const std::filesystem::path& dir) {
    return dir / "progress.db";
}

int32_t Store::GetInt(std::string_view key, int32_t defaultValue) const {
    std::lock_guard lock(mutex);
    SqliteStatement& get = statements->get;
    SqliteStatementRun run(get);
    get.BindText(1, key);
    const int code = get.Step();
    if (code == SQLITE_DONE)
        return defaultValue;
    if (code != SQLITE_ROW) {
        Log::Errorf("store: could not read key {}: {}", Quoted(key), database->LastError());
        return defaultValue;
    }
    const auto value = StoredInt32(get, 0);
    if (!value) {
        Log::Warningf("store: key {} holds {}, not a 32-bit integer; reading {} instead",
                      Quoted(key), DescribeStoredValue(get, 0), defaultValue);
        return defaultValue;
    }
    return *value;
}

void Store::SetInt(std::string_view key, int32_t value) {
    std::lock_guard lock(mutex);
    SqliteStatement& set = statements->set;
    SqliteStatementRun run(set);
    set.BindText(1, key);
    set.BindInt(2, value);
    if (set.Step() != SQLITE_DONE) {
        Log::Errorf("store: could not write key {} = {}: {}", Quoted(key), value,
                    database->LastError());
    }
}

void Store::DeleteAll() {
    std::lock_guard lock(mutex);
    if (database->Exec(kDeleteAllSql) != SQLITE_OK) {
        Log::Errorf("store: could not delete every key: {}", database->LastError());
    }
}

bool Store::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex);
    SqliteStatement& has = statements->has;
    SqliteStatementRun run(has);
    has.BindText(1, key);
    const int code = has.Step();
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
        Log::Errorf("store: could not look up key {}: {}", Quoted(key), database->LastError());
    }
    return code == SQLITE_ROW;
}

std::vector<std::pair<std::string, int32_t>> Store::All() const {
    std::lock_guard lock(mutex);
    std::vector<std::pair<std::string, int32_t>> rows;
    int code = SQLITE_OK;
    SqliteStatement all = SqliteStatement::Prepare(*database, kAllSql, code);
    if (code == SQLITE_OK) {
        while ((code = all.Step()) == SQLITE_ROW) {
            std::string key = all.ColumnText(0);
            if (const auto value = StoredInt32(all, 1)) {
                rows.emplace_back(std::move(key), *value);
            } else {
                Log::Warningf("store: key {} holds {}, not a 32-bit integer; left out", Quoted(key),
                              DescribeStoredValue(all, 1));
            }
        }
    }
    if (code != SQLITE_DONE) {
        Log::Errorf("store: could not list the keys: {}", database->LastError());
    }
    return rows;
}

}  // namespace engine
