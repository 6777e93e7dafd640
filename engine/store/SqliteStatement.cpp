#include "engine/store/SqliteStatement.h"

#include <sqlite3.h>

#include <utility>

#include "engine/store/SqliteDatabase.h"

namespace engine {

SqliteStatement SqliteStatement::Prepare(SqliteDatabase& database, std::string_view sql,
                                         int& code) {
    sqlite3_stmt* handle = nullptr;
    code = sqlite3_prepare_v3(database.Handle(), sql.data(), static_cast<int>(sql.size()),
                              SQLITE_PREPARE_PERSISTENT, &handle, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_finalize(handle);
        return SqliteStatement();
    }
    return SqliteStatement(handle);
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(statement);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : statement(std::exchange(other.statement, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(statement);
        statement = std::exchange(other.statement, nullptr);
    }
    return *this;
}

void SqliteStatement::BindText(int parameter, std::string_view text) {
    // SQLITE_STATIC: the caller's text outlives the run; a zero-length view may have a null
    // data pointer, which SQLite would bind as NULL, so bind an empty literal instead.
    const char* data = text.empty() ? "" : text.data();
    sqlite3_bind_text64(statement, parameter, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

void SqliteStatement::BindInt(int parameter, int64_t value) {
    sqlite3_bind_int64(statement, parameter, value);
}

int SqliteStatement::Step() {
    return sqlite3_step(statement);
}

void SqliteStatement::Reset() {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

int SqliteStatement::ColumnType(int column) const {
    return sqlite3_column_type(statement, column);
}

int64_t SqliteStatement::ColumnInt(int column) const {
    return sqlite3_column_int64(statement, column);
}

std::string SqliteStatement::ColumnText(int column) const {
    // Text may hold NUL bytes; its length comes from column_bytes, read after column_text.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return text ? std::string(text, static_cast<size_t>(size)) : std::string();
}

}  // namespace engine
