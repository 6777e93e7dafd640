#pragma once
// The persisted progress store: a flat map from text keys (case-sensitive, any bytes) to 32-bit
// signed integers, kept in one SQLite file. Every write is committed before SetInt returns, so
// it survives the process being killed at any moment (a power cut may lose the last writes).
// Errors never throw: a failed write is logged and the store keeps answering reads.
//
// Safe to call from any thread; calls are serialised.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class SqliteDatabase;
struct StoreStatements;

class Store {
public:
    // Opens (creating directories and the file as needed) a store file. A file that is not a
    // database, fails `PRAGMA quick_check`, or holds a "kv" table the store cannot use is
    // renamed aside as "<name>.damaged-<YYYYMMDD-HHMMSS>" (with its -wal and -shm), one log
    // line names the file and where it went, and a fresh store is used; so is an empty file
    // beside a -wal that holds something, which SQLite would otherwise drop. A good store that
    // cannot be written (a read-only file or folder) is read into a memory store, with one
    // warning that nothing of the session will be saved. Returns nullptr only when no usable
    // store can be had at `file` (logged with the reason).
    static std::unique_ptr<Store> OpenFile(const std::filesystem::path& file);
    // A store that lives as long as the object; for tests and as a last resort.
    static std::unique_ptr<Store> OpenMemory();

    // $XDG_DATA_HOME/ringfall/progress.db when XDG_DATA_HOME is an absolute path, else
    // $HOME/.local/share/ringfall/progress.db.
    static std::filesystem::path DefaultPath();
    // The store file inside a data directory chosen by the user (--data-dir DIR).
    static std::filesystem::path PathInDataDir(const std::filesystem::path& dir);

    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // The value under `key`, or `defaultValue` when the key is absent, its stored value is not
    // an integer in int32 range (logged), or the read fails (logged).
    int32_t GetInt(std::string_view key, int32_t defaultValue) const;
    // Durable when it returns; a failure (disk full, read-only file, locked by another process)
    // is logged with the key and SQLite's reason, and the previous value stays.
    void SetInt(std::string_view key, int32_t value);
    // Removes every key; a failure is logged and the keys stay.
    void DeleteAll();
    // Whether a row exists under `key`, even one whose value GetInt would not answer with.
    bool HasKey(std::string_view key) const;
    // Every key and value, sorted by key (byte order); rows that GetInt would not answer with
    // their stored value are left out.
    std::vector<std::pair<std::string, int32_t>> All() const;
    // The file in use; empty for a memory store.
    const std::filesystem::path& Path() const { return path; }

private:
    Store(std::filesystem::path file, std::unique_ptr<SqliteDatabase> database,
          std::unique_ptr<StoreStatements> statements);
    friend struct StoreOpener;

    std::filesystem::path path;
    mutable std::mutex mutex;
    // Declared before `statements` so that the statements are finalized first.
    std::unique_ptr<SqliteDatabase> database;
    std::unique_ptr<StoreStatements> statements;
};

}  // namespace engine
