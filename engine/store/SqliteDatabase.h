#pragma once
// Owns one SQLite connection (sqlite3*). Internal to engine/store; the game never sees SQLite.

#include <string>
#include <string_view>

struct sqlite3;

namespace engine {

class SqliteDatabase {
public:
    // The outcome of Open: a connection when code is SQLITE_OK; otherwise an empty database and
    // the reason in `error`.
    struct Opened;

    // `name` is a file path or ":memory:". `flags` are SQLITE_OPEN_* flags; extended result
    // codes are always switched on so that errors say what exactly went wrong.
    static Opened Open(const std::string& name, int flags);

    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(SqliteDatabase&& other) noexcept;
    SqliteDatabase& operator=(SqliteDatabase&& other) noexcept;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Runs statements that return no rows the caller needs; returns the SQLite result code.
    int Exec(std::string_view sql);
    // "<sqlite3_errmsg> (code <extended result code>)" for the last failure on this connection.
    std::string LastError() const;
    bool IsReadOnly() const;
    // Leaves the file (and its -wal) exactly as they are when the connection closes, so that a
    // damaged file is set aside untouched instead of being checkpointed into.
    void KeepFilesUntouchedOnClose();
    void Close();

    sqlite3* Handle() const { return db; }
    explicit operator bool() const { return db != nullptr; }

private:
    explicit SqliteDatabase(sqlite3* handle) : db(handle) {}

    sqlite3* db = nullptr;
};

struct SqliteDatabase::Opened {
    SqliteDatabase database;
    int code = 0;
    std::string error;
};

// "<message> (code <result code>)", the one shape every store log line uses for SQLite errors.
std::string DescribeSqliteCode(int code, std::string_view message);

}  // namespace engine
