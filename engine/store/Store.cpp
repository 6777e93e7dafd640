/*
 * Keeps integer progress values in a SQLite table, in a file or in memory. OpenFile tries the file
 * for writing, falls back to a memory copy when it can only be read, and sets a damaged file aside
 * before starting a fresh one. The accessors share one connection and its prepared statements, so
 * each takes the mutex for its whole run. Database errors in them are logged rather than thrown,
 * and reads then give the default, false or the rows gathered so far.
 */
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
#include "engine/store/LogQuote.h"
#include "engine/store/SqliteDatabase.h"
#include "engine/store/SqliteStatement.h"
#include "engine/store/StoreOpener.h"
#include "engine/store/StoreStatements.h"

namespace engine {
namespace {

// Sorting by key gives callers of All() the same order each time for the same content.
constexpr std::string_view kAllSql = "SELECT key, value FROM kv ORDER BY key";
constexpr std::string_view kDeleteAllSql = "DELETE FROM kv";

// Gives a value only when the column holds an integer that fits: 2147483647 is returned, while
// 2147483648 gives nothing instead of wrapping to a negative number.
std::optional<int32_t> StoredInt32(const SqliteStatement& statement, int column) {
    // The type is tested before reading, because SQLite would convert text such as "12" to 12
    // without complaint.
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
            // GetInt and All get here with an integer only when it is outside the 32-bit range.
            return fmt::format("{}", statement.ColumnInt(column));
        case SQLITE_TEXT:
            // Cut to 40 bytes before quoting, so that a long text cannot flood the log line.
            return "text " + QuoteForLog(statement.ColumnText(column).substr(0, 40));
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
    // getpwuid_r also returns 0 when the user has no entry and then leaves `found` null, so both
    // are checked.
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found &&
        found->pw_dir && *found->pw_dir) {
        // The name lies in `buffer`; the returned path copies it before the buffer goes out of
        // scope.
        return found->pw_dir;
    }
    Log::Warning(
        "store: neither HOME nor the user database names a home directory; "
        "using the current directory");
    // With an empty path, DefaultPath's result becomes relative, starting at ".local".
    return {};
}

// The progress of a store that cannot be written, copied into a memory store so that the
// session plays on with it; one warning says that nothing will be saved.
std::unique_ptr<Store> ReadOnlyCopy(const Store& source, const std::filesystem::path& file,
                                    const std::string& why) {
    std::unique_ptr<Store> copy = Store::OpenMemory();
    if (!copy)
        return nullptr;
    // All() leaves out values that are not 32-bit integers, so the copy lacks them too.
    const auto rows = source.All();
    for (const auto& [key, value] : rows)
        copy->SetInt(key, value);
    Log::Warningf(
        "store: progress file {} cannot be written ({}); its progress is read, but nothing "
        "of this session will be saved",
        QuotePathForLog(file), why);
    return copy;
}

}  // namespace

Store::Store(std::filesystem::path file, std::unique_ptr<SqliteDatabase> db,
             std::unique_ptr<StoreStatements> kept)
    : path(std::move(file)), database(std::move(db)), statements(std::move(kept)) {}

Store::~Store() = default;

// Returns a store ready for use, or null after logging why. The store returned may be a memory
// copy of the file's progress, in which case later writes never reach the file.
std::unique_ptr<Store> Store::OpenFile(const std::filesystem::path& file) {
    if (file.empty()) {
        Log::Error("store: no progress file path given");
        return nullptr;
    }
    // A bare file name has no parent, and create_directories would report an error for an empty
    // path.
    if (const auto parent = file.parent_path(); !parent.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
        if (ec) {
            Log::Errorf("store: cannot create the directory {} for the progress file: {}",
                        QuotePathForLog(parent), ec.message());
            return nullptr;
        }
    }

    StoreOpener first = StoreOpener::Open(file);
    if (first.outcome == StoreOpener::Outcome::Ready && !first.readOnly) {
        Log::Infof("store: using progress file {}", QuotePathForLog(file));
        return std::move(first.store);
    }
    if (first.outcome == StoreOpener::Outcome::Ready) {
        // The copy is complete before `first` goes out of scope, so the session no longer depends
        // on the store opened from the file.
        return ReadOnlyCopy(*first.store, file, "the file or its folder is read-only");
    }
    if (first.outcome == StoreOpener::Outcome::Failed) {
        // A store that cannot be opened for writing may still be read: its progress is shown.
        std::error_code ec;
        // Only an existing regular file is worth a second try; a missing file or a directory goes
        // straight to the error below.
        if (std::filesystem::is_regular_file(file, ec)) {
            StoreOpener reader = StoreOpener::OpenReadOnly(file);
            if (reader.outcome == StoreOpener::Outcome::Ready)
                return ReadOnlyCopy(*reader.store, file, first.reason);
        }
        // Logs why the first open failed, even when the read-only attempt failed as well.
        Log::Errorf("store: cannot open progress file {}: {}", QuotePathForLog(file), first.reason);
        return nullptr;
    }

    // Only a damaged file gets this far. The order matters: the switch must be set while the
    // connection is open, and the connection must be closed before the files are renamed under it.
    first.damaged.KeepFilesUntouchedOnClose();
    first.damaged.Close();
    std::string moveError;
    const auto aside = SetDamagedFileAside(file, moveError);
    if (!aside) {
        Log::Errorf("store: progress file {} is damaged ({}) and was not set aside: {}",
                    QuotePathForLog(file), first.reason, moveError);
        return nullptr;
    }
    // The path is free now, so the same call that found the damage starts over with a new file.
    StoreOpener fresh = StoreOpener::Open(file);
    if (fresh.outcome != StoreOpener::Outcome::Ready) {
        Log::Errorf(
            "store: progress file {} is damaged ({}); moved it to {} but cannot create a "
            "fresh one: {}",
            QuotePathForLog(file), first.reason, QuotePathForLog(*aside), fresh.reason);
        return nullptr;
    }
    Log::Warningf(
        "store: progress file {} is damaged ({}); moved it to {} and started a fresh "
        "store",
        QuotePathForLog(file), first.reason, QuotePathForLog(*aside));
    return std::move(fresh.store);
}

std::unique_ptr<Store> Store::OpenMemory() {
    // An empty path asks the opener for a memory store.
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

// Only builds the path; the directory is created later, when OpenFile is called with it.
std::filesystem::path Store::PathInDataDir(const std::filesystem::path& dir) {
    return dir / "progress.db";
}

int32_t Store::GetInt(std::string_view key, int32_t defaultValue) const {
    std::lock_guard lock(mutex);
    SqliteStatement& get = statements->get;
    // Declared after the lock and so destroyed before it: the shared statement is reset while the
    // mutex is still held, on every return below.
    SqliteStatementRun run(get);
    get.BindText(1, key);
    const int code = get.Step();
    // Finishing without a row means the key is not stored, which is no error and is not logged.
    if (code == SQLITE_DONE)
        return defaultValue;
    if (code != SQLITE_ROW) {
        Log::Errorf("store: could not read key {}: {}", QuoteForLog(key), database->LastError());
        return defaultValue;
    }
    const auto value = StoredInt32(get, 0);
    if (!value) {
        // The column is still readable here because `run` resets the statement only when the
        // method returns.
        Log::Warningf("store: key {} holds {}, not a 32-bit integer; reading {} instead",
                      QuoteForLog(key), DescribeStoredValue(get, 0), defaultValue);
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
    // A write returns no rows, so SQLITE_DONE is the only success. The caller is not told of a
    // failure; it shows only in the log.
    if (set.Step() != SQLITE_DONE) {
        Log::Errorf("store: could not write key {} = {}: {}", QuoteForLog(key), value,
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
    // A failed lookup is logged and then answers false, just as for an absent key.
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
        Log::Errorf("store: could not look up key {}: {}", QuoteForLog(key), database->LastError());
    }
    return code == SQLITE_ROW;
}

std::vector<std::pair<std::string, int32_t>> Store::All() const {
    std::lock_guard lock(mutex);
    std::vector<std::pair<std::string, int32_t>> rows;
    int code = SQLITE_OK;
    // Prepared for this call alone and declared after the lock, so it is finalized before the
    // mutex is released.
    SqliteStatement all = SqliteStatement::Prepare(*database, kAllSql, code);
    if (code == SQLITE_OK) {
        while ((code = all.Step()) == SQLITE_ROW) {
            // The key is copied out before the value is checked, as both the row and the warning
            // need it.
            std::string key = all.ColumnText(0);
            if (const auto value = StoredInt32(all, 1)) {
                rows.emplace_back(std::move(key), *value);
            } else {
                Log::Warningf("store: key {} holds {}, not a 32-bit integer; left out",
                              QuoteForLog(key), DescribeStoredValue(all, 1));
            }
        }
    }
    // One check covers both failures: a failed prepare leaves its error in `code`, and a loop cut
    // short leaves the error from Step. Only a full listing ends with SQLITE_DONE.
    if (code != SQLITE_DONE) {
        Log::Errorf("store: could not list the keys: {}", database->LastError());
    }
    return rows;
}

}  // namespace engine
