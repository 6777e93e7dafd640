#pragma once
// Moving a damaged store file out of the way without losing it. Internal to engine/store.

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// "<file>.damaged-<YYYYMMDD-HHMMSS>" in local time, beside the file.
std::filesystem::path DamagedFileName(const std::filesystem::path& file, std::time_t when);

// Renames `file` to its damaged name (with "-2", "-3"... appended when a file of that name
// already exists, so an earlier damaged copy is never replaced), and its "-wal" and "-shm"
// companions beside it under the same new name. Returns where the file went, or nothing with
// the reason in `error`. A companion that stays behind is a failure too: a fresh database
// created at `file` would otherwise replay the damaged file's leftover log.
std::optional<std::filesystem::path> SetDamagedFileAside(const std::filesystem::path& file,
                                                         std::string& error);

}  // namespace engine
