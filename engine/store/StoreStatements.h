#pragma once
// The statements a Store keeps prepared for its frequent calls, and their SQL. Keys and values
// are always bound as parameters. Internal to engine/store.

#include <string_view>

#include "engine/store/SqliteStatement.h"

namespace engine {

struct StoreStatements {
    static constexpr std::string_view kGetSql = "SELECT value FROM kv WHERE key = ?1";
    // A key that already holds the value is left as it is: nothing to write, nothing to log.
    static constexpr std::string_view kSetSql =
        "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
        "excluded.value WHERE kv.value IS NOT excluded.value";
    static constexpr std::string_view kHasSql = "SELECT 1 FROM kv WHERE key = ?1";

    SqliteStatement get;
    SqliteStatement set;
    SqliteStatement has;
};

}  // namespace engine
