#include "HeldInput.h"

#include "JsonTokens.h"
#include "StoreFuzzInput.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace fuzz {
namespace {

// Nesting a parser must refuse before anything recurses over it; well past anything authored.
constexpr size_t kDeepNesting = 1000;
// Nesting past any authored script or content file (they nest four or five levels), whose
// value an error message would print whole.
constexpr size_t kNestedValue = 16;
// A string or other token long enough that an error quoting it whole is not a short line.
constexpr size_t kLongToken = 200;

// Whether some number token of the text reads as a magnitude above `limit` (infinite included).
bool HasNumberAbove(std::string_view text, double limit) {
    for (const Token& t : Scan(text)) {
        if (t.kind != Token::Kind::Number)
            continue;
        const std::string number(text.substr(t.begin, t.end - t.begin));
        if (std::fabs(std::strtod(number.c_str(), nullptr)) > limit)
            return true;
    }
    return false;
}

bool HasLongToken(std::string_view text) {
    for (const Token& t : Scan(text))
        if (t.kind != Token::Kind::Open && t.end - t.begin > kLongToken)
            return true;
    return false;
}

// A string holding a control character, raw or escaped.
bool HasControlString(std::string_view text) {
    for (const Token& t : Scan(text)) {
        if (t.kind != Token::Kind::String)
            continue;
        const std::string_view s = text.substr(t.begin, t.end - t.begin);
        for (size_t i = 0; i < s.size(); ++i) {
            const auto ch = static_cast<unsigned char>(s[i]);
            if (ch < 0x20 || ch == 0x7f)
                return true;
            if (ch == '\\' && i + 1 < s.size()) {
                const char next = s[++i];
                if (next == 'n' || next == 'r' || next == 't' || next == 'b' || next == 'f' ||
                    (next == 'u' && s.substr(i + 1, 2) == "00") ||
                    (next == 'u' && s.substr(i + 1, 3) == "007")) {
                    return true;
                }
            }
        }
    }
    return false;
}

bool EmptyDatabaseBesideWal(std::string_view bytes) {
    const StoreFuzzInput input = StoreFuzzInput::Split(bytes);
    return input.database.empty() && !input.wal.empty();
}

// A database header with a file format version (bytes 18 and 19) or schema format (bytes 44 to
// 47) that SQLite does not know, which it reports as a plain error rather than as damage.
bool UnknownFileFormat(std::string_view bytes) {
    const StoreFuzzInput input = StoreFuzzInput::Split(bytes);
    const std::string& db = input.database;
    if (db.size() < 100 || db.compare(0, 15, "SQLite format 3") != 0)
        return false;
    auto byte = [&](size_t at) { return static_cast<unsigned char>(db[at]); };
    const uint32_t schemaFormat =
        static_cast<uint32_t>(byte(44)) << 24 | byte(45) << 16 | byte(46) << 8 | byte(47);
    return byte(18) > 2 || byte(19) > 2 || schemaFormat > 4;
}

// A database that passes the quick check but not the full one: rows out of key order or
// breaking a NOT NULL, which only the full check reads for. Looked at in memory, untouched.
bool DamageOnlyTheFullCheckFinds(std::string_view bytes) {
    const StoreFuzzInput input = StoreFuzzInput::Split(bytes);
    if (input.database.size() < 512)
        return false;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    const auto size = static_cast<sqlite3_int64>(input.database.size());
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(static_cast<sqlite3_uint64>(size)));
    std::memcpy(copy, input.database.data(), input.database.size());
    // A memory database has no WAL: read a WAL-mode file (versions 2) as a journal-mode one.
    if (copy[18] == 2 && copy[19] == 2)
        copy[18] = copy[19] = 1;
    bool onlyFull = false;
    if (sqlite3_deserialize(db, "main", copy, size, size,
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) ==
        SQLITE_OK) {
        auto passes = [&](const char* sql) {
            sqlite3_stmt* check = nullptr;
            bool ok = sqlite3_prepare_v2(db, sql, -1, &check, nullptr) == SQLITE_OK &&
                      sqlite3_step(check) == SQLITE_ROW &&
                      std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)),
                                  "ok") == 0;
            sqlite3_finalize(check);
            return ok;
        };
        onlyFull = passes("PRAGMA quick_check") && !passes("PRAGMA integrity_check");
    }
    sqlite3_close(db);
    return onlyFull;
}

}  // namespace

std::vector<HeldInput> HeldInput::Catalogue() {
    return {
        {"number-overflowing-double",
         [](std::string_view t) { return HasNumberAbove(t, std::numeric_limits<double>::max()); }},
        {"number-overflowing-float",
         [](std::string_view t) { return HasNumberAbove(t, std::numeric_limits<float>::max()); }},
        {"deep-nesting", [](std::string_view t) { return NestingDepth(t) > kDeepNesting; }},
        {"nested-value", [](std::string_view t) { return NestingDepth(t) > kNestedValue; }},
        {"long-token", HasLongToken},
        {"control-character-string", HasControlString},
        {"empty-database-beside-wal", EmptyDatabaseBesideWal},
        {"unknown-file-format", UnknownFileFormat},
        {"damage-only-the-full-check-finds", DamageOnlyTheFullCheckFinds},
    };
}

}  // namespace fuzz
