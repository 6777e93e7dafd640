#pragma once
// Opens a connection and makes it a working store in steps, each of which tells a damaged file
// (to be set aside) from an unreachable one (to be left alone). Nothing is written to a file
// before it is known to be usable, so a file set aside is exactly the file that was found.
// Internal to engine/store; Store::OpenFile and Store::OpenMemory decide what to do with the
// outcome.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/store/SqliteDatabase.h"
#include "engine/store/Store.h"

namespace engine {

class SqliteStatement;
struct StoreStatements;

struct StoreOpener {
    enum class Outcome { Ready, Damaged, Failed };

    Outcome outcome = Outcome::Failed;
    // Why the file is damaged or unreachable, with SQLite's message and code.
    std::string reason;
    // Set when Ready.
    std::unique_ptr<Store> store;
    // When Ready: SQLite opened the file read-only (the file or its folder cannot be written),
    // so every write would fail.
    bool readOnly = false;
    // Set when Damaged: the connection, still open so that the caller closes it untouched.
    SqliteDatabase damaged;

    // An empty `file` opens a memory store. An empty file beside a -wal that holds something
    // is Damaged: opening it would drop the log.
    static StoreOpener Open(const std::filesystem::path& file);
    // Reads an existing store without writing anything beside it, for a file or folder the
    // process may not write. Ready only when the file holds a usable kv table; the store's
    // writes fail.
    static StoreOpener OpenReadOnly(const std::filesystem::path& file);

private:
    // Opens `name` (a path, ":memory:" or a URI) for `file` and makes it a store.
    void Connect(const std::filesystem::path& file, const std::string& name, int flags);
    bool CheckLogBesideEmptyFile(const std::filesystem::path& file);
    bool CheckIntegrity(SqliteDatabase& database);
    // Whether the file already has a "kv" table (of any shape).
    bool FindTable(SqliteDatabase& database, bool& found);
    bool PrepareAll(SqliteDatabase& database, StoreStatements& statements);
    bool Prepare(SqliteDatabase& database, std::string_view sql, SqliteStatement& statement);
    void UseWriteAheadLog(SqliteDatabase& database, const std::filesystem::path& file);
    void Fail(Outcome why, std::string text) {
        outcome = why;
        reason = std::move(text);
    }
};

}  // namespace engine
