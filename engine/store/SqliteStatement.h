#pragma once
// Owns one prepared statement (sqlite3_stmt*). Internal to engine/store.

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace engine {

class SqliteDatabase;

class SqliteStatement {
public:
    // Prepares `sql` on `database`; on failure the statement is empty and `code` tells why
    // (the message is then in database.LastError()).
    static SqliteStatement Prepare(SqliteDatabase& database, std::string_view sql, int& code);

    SqliteStatement() = default;
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Parameters are 1-based, as in SQL. The text is copied only if SQLite needs it after
    // Step; callers keep `text` alive until the statement is reset (Run does this).
    void BindText(int parameter, std::string_view text);
    void BindInt(int parameter, int64_t value);
    // Returns SQLITE_ROW, SQLITE_DONE or an error code.
    int Step();
    // Ends the current run: releases the read or write lock it holds and drops the bindings.
    void Reset();

    // Columns are 0-based and valid after Step returned SQLITE_ROW.
    int ColumnType(int column) const;
    int64_t ColumnInt(int column) const;
    std::string ColumnText(int column) const;

    explicit operator bool() const { return statement != nullptr; }

private:
    explicit SqliteStatement(sqlite3_stmt* handle) : statement(handle) {}

    sqlite3_stmt* statement = nullptr;
};

// Scope of one use of a kept statement: resets it on every way out, so that a statement that
// stopped early never holds the database's lock.
class SqliteStatementRun {
public:
    explicit SqliteStatementRun(SqliteStatement& s) : statement(s) {}
    ~SqliteStatementRun() { statement.Reset(); }
    SqliteStatementRun(const SqliteStatementRun&) = delete;
    SqliteStatementRun& operator=(const SqliteStatementRun&) = delete;

private:
    SqliteStatement& statement;
};

}  // namespace engine
