/*
 * Renames a damaged store file together with its SQLite companions. SetDamagedFileAside builds a
 * time-stamped name, numbers it until neither the name nor its companion names are taken, then
 * moves the main file first and the companions after it. Errors come back as text for the caller
 * to log.
 */
#include "engine/store/DamagedFile.h"

#include <fmt/format.h>

#include <system_error>

namespace engine {
namespace {

// SQLite's companion files of a database in WAL mode.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm"};

// Appends to the whole name and leaves the extension alone: "progress.db" with "-wal" gives
// "progress.db-wal".
std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path result = file;
    result += std::string(suffix);
    return result;
}

bool AnyExists(const std::filesystem::path& file) {
    std::error_code ignored;
    // symlink_status does not follow links, so a dangling link also counts as a taken name.
    if (std::filesystem::exists(std::filesystem::symlink_status(file, ignored)))
        return true;
    for (const char* suffix : kCompanionSuffixes) {
        if (std::filesystem::exists(
                std::filesystem::symlink_status(WithSuffix(file, suffix), ignored))) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::filesystem::path DamagedFileName(const std::filesystem::path& file, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return WithSuffix(file, std::string(".damaged-") + stamp);
}

std::optional<std::filesystem::path> SetDamagedFileAside(const std::filesystem::path& file,
                                                         std::string& error) {
    const std::filesystem::path base = DamagedFileName(file, std::time(nullptr));
    std::filesystem::path target = base;
    // Each number is added to `base`, not to the previous try, so the names run "-2", "-3" and
    // never "-2-3".
    for (int n = 2; AnyExists(target); ++n)
        target = WithSuffix(base, fmt::format("-{}", n));

    std::error_code ec;
    std::filesystem::rename(file, target, ec);
    if (ec) {
        error = fmt::format("could not rename it to \"{}\": {}", target.string(), ec.message());
        return std::nullopt;
    }
    for (const char* suffix : kCompanionSuffixes) {
        const std::filesystem::path companion = WithSuffix(file, suffix);
        // A companion that does not exist is normal and is skipped.
        if (!std::filesystem::exists(std::filesystem::symlink_status(companion, ec)))
            continue;
        std::filesystem::rename(companion, WithSuffix(target, suffix), ec);
        if (ec) {
            error = fmt::format("moved it to \"{}\" but could not move \"{}\" beside it: {}",
                                target.string(), companion.string(), ec.message());
            // The main file stays under its new name here; the rename is not rolled back.
            return std::nullopt;
        }
    }
    return target;
}

}  // namespace engine
