// Fuzz target of the store opener on damaged files: the input is a progress.db and its -wal
// (StoreFuzzInput), written to a private folder and opened with Store::OpenFile. What must hold:
// - a store is had: a file the store cannot use is set aside and a fresh store made (the folder
//   is writable, so nothing justifies falling back to no store);
// - a file set aside is moved, byte for byte, with its WAL, named by one log line, and the fresh
//   store is empty; a zero-length database beside a WAL is such a file (the WAL may hold the
//   progress);
// - a file not set aside loses nothing: the store reads every 32-bit row that SQLite itself
//   reads from a copy of the same files (an independent connection, not the store's code);
// - reads and a write work, without an error line.

#include "FuzzCheck.h"
#include "FuzzFiles.h"
#include "StoreFuzzInput.h"
#include "engine/core/Log.h"
#include "engine/store/Store.h"

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kTarget = "store";
using Rows = std::vector<std::pair<std::string, int32_t>>;

std::filesystem::path WithSuffix(std::filesystem::path file, const char* suffix) {
    file += suffix;
    return file;
}

void WriteFiles(const fuzz::StoreFuzzInput& input, const std::filesystem::path& file) {
    fuzz::WriteBytes(file, input.database);
    if (!input.wal.empty())
        fuzz::WriteBytes(WithSuffix(file, "-wal"), input.wal);
}

// The rows a plain SQLite connection reads from the kv table, as the store lists them (32-bit
// integer values, by key); nothing when that connection cannot read the table.
std::optional<Rows> ReadIndependently(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::optional<Rows> rows;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv ORDER BY key", -1, &select,
                               nullptr) == SQLITE_OK) {
            rows.emplace();
            int code;
            while ((code = sqlite3_step(select)) == SQLITE_ROW) {
                const int64_t value = sqlite3_column_int64(select, 1);
                if (sqlite3_column_type(select, 1) != SQLITE_INTEGER ||
                    value < std::numeric_limits<int32_t>::min() ||
                    value > std::numeric_limits<int32_t>::max()) {
                    continue;
                }
                const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
                const int length = sqlite3_column_bytes(select, 0);
                rows->emplace_back(key ? std::string(key, static_cast<size_t>(length)) : "",
                                   static_cast<int32_t>(value));
            }
            if (code != SQLITE_DONE)
                rows.reset();
        }
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return rows;
}

std::vector<std::filesystem::path> SetAside(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("progress.db.damaged-") && !name.ends_with("-wal") &&
            !name.ends_with("-shm")) {
            aside.push_back(entry.path());
        }
    }
    return aside;
}

// The log lines of one input with their levels (CapturingLog keeps the text alone).
class LevelLog {
public:
    LevelLog() {
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
            lines.emplace_back(level, std::string(line));
        });
    }
    ~LevelLog() { engine::Log::SetSink({}); }
    LevelLog(const LevelLog&) = delete;
    LevelLog& operator=(const LevelLog&) = delete;

    std::vector<std::pair<engine::LogLevel, std::string>> lines;

    std::string FirstError() const {
        for (const auto& [level, line] : lines)
            if (level == engine::LogLevel::Error)
                return line;
        return {};
    }
    std::string Last() const { return lines.empty() ? "" : lines.back().second; }
};

void CheckSetAside(const fuzz::StoreFuzzInput& input, const std::filesystem::path& aside,
                   const LevelLog& log, const engine::Store& store) {
    fuzz::Require(fuzz::ReadBytes(aside) == input.database, kTarget,
                  "{} is not the file that was found", aside.filename().string());
    const std::filesystem::path asideWal = WithSuffix(aside, "-wal");
    if (!input.wal.empty()) {
        fuzz::Require(fuzz::ReadBytes(asideWal) == input.wal, kTarget,
                      "the WAL was not set aside with the file, byte for byte");
    }
    size_t lines = 0;
    for (const auto& [level, line] : log.lines)
        lines += line.find(aside.filename().string()) != std::string::npos;
    fuzz::Require(lines == 1, kTarget, "{} log lines name the file set aside", lines);
    fuzz::Require(store.All().empty(), kTarget, "the fresh store after setting aside is not empty");
}

void CheckReadsAndWrite(engine::Store& store, const LevelLog& log) {
    const Rows rows = store.All();
    for (const auto& [key, value] : rows) {
        const int32_t other = value == std::numeric_limits<int32_t>::max() ? 0 : value + 1;
        fuzz::Require(store.GetInt(key, other) == value && store.HasKey(key), kTarget,
                      "key \"{}\" is listed with {} but reads otherwise", fuzz::Prefix(key), value);
    }
    constexpr const char* probe = "fuzz-probe";
    store.SetInt(probe, 12345);
    fuzz::Require(store.GetInt(probe, 0) == 12345, kTarget, "a written key does not read back");
    fuzz::Require(log.FirstError().empty(), kTarget,
                  "reads or a write of the opened store failed: {}",
                  fuzz::Prefix(log.FirstError()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::ScratchDirectory scratch(kTarget);
    const fuzz::StoreFuzzInput input =
        fuzz::StoreFuzzInput::Split(std::string_view(reinterpret_cast<const char*>(data), size));

    const std::filesystem::path copy = scratch.Fresh("independent") / "progress.db";
    WriteFiles(input, copy);
    const std::optional<Rows> expected = ReadIndependently(copy);

    const std::filesystem::path folder = scratch.Fresh("store");
    const std::filesystem::path file = folder / "progress.db";
    WriteFiles(input, file);

    LevelLog opening;
    std::unique_ptr<engine::Store> store = engine::Store::OpenFile(file);
    fuzz::Require(store != nullptr, kTarget, "no store in a writable folder: {}",
                  fuzz::Prefix(opening.Last()));

    const std::vector<std::filesystem::path> aside = SetAside(folder);
    fuzz::Require(aside.size() <= 1, kTarget, "{} files set aside", aside.size());
    if (aside.size() == 1) {
        CheckSetAside(input, aside.front(), opening, *store);
    } else {
        fuzz::Require(!(input.database.empty() && !input.wal.empty()), kTarget,
                      "a zero-length database beside a WAL of {} bytes was used, not set aside",
                      input.wal.size());
        if (expected) {
            fuzz::Require(store->All() == *expected, kTarget,
                          "the store reads {} rows where SQLite reads {} from the same files",
                          store->All().size(), expected->size());
        }
    }
    opening.lines.clear();
    CheckReadsAndWrite(*store, opening);
    return 0;
}
