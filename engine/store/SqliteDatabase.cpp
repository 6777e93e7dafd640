/*
 * Wraps the lifetime of one SQLite connection. Open yields either a connection or a code with its
 * text, moves hand the handle on and leave null behind, and Close runs from the destructor, from
 * move assignment or on request.
 */
#include "engine/store/SqliteDatabase.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <utility>

namespace engine {

std::string DescribeSqliteCode(int code, std::string_view message) {
    return fmt::format("{} (code {})", message, code);
}

SqliteDatabase::Opened SqliteDatabase::Open(const std::string& name, int flags) {
    Opened opened;
    sqlite3* handle = nullptr;
    opened.code = sqlite3_open_v2(name.c_str(), &handle, flags | SQLITE_OPEN_EXRESCODE, nullptr);
    if (opened.code != SQLITE_OK) {
        // A handle is usually returned even on failure; it only carries the message.
        opened.error = handle ? DescribeSqliteCode(opened.code, sqlite3_errmsg(handle))
                              : DescribeSqliteCode(opened.code, sqlite3_errstr(opened.code));
        // The failed handle still has to be released; closing a null one does nothing.
        sqlite3_close_v2(handle);
        return opened;
    }
    opened.database = SqliteDatabase(handle);
    return opened;
}

SqliteDatabase::~SqliteDatabase() {
    Close();
}

SqliteDatabase::SqliteDatabase(SqliteDatabase&& other) noexcept
    : db(std::exchange(other.db, nullptr)) {}

SqliteDatabase& SqliteDatabase::operator=(SqliteDatabase&& other) noexcept {
    if (this != &other) {
        // The connection held so far is closed first, or its handle would leak.
        Close();
        db = std::exchange(other.db, nullptr);
    }
    return *this;
}

int SqliteDatabase::Exec(std::string_view sql) {
    // sqlite3_exec needs a terminating NUL, which a string_view does not promise.
    const std::string text(sql);
    return sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr);
}

std::string SqliteDatabase::LastError() const {
    return DescribeSqliteCode(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
}

bool SqliteDatabase::IsReadOnly() const {
    // SQLite answers 1 for read-only, 0 for writable and -1 for an unknown database name, so only
    // 1 counts.
    return sqlite3_db_readonly(db, "main") == 1;
}

void SqliteDatabase::KeepFilesUntouchedOnClose() {
    if (!db)
        return;
    // Closing the last connection to a WAL database normally copies the log into the main file and
    // deletes it; this switch turns that off.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

void SqliteDatabase::Close() {
    // close_v2 defers the close until every statement is finalized instead of failing.
    sqlite3_close_v2(std::exchange(db, nullptr));
}

}  // namespace engine
