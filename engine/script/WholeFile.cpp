#include "engine/script/WholeFile.h"

#include <fmt/format.h>

#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace engine {

std::string WriteWholeFile(const std::filesystem::path& file, std::string_view text) {
    // Beside the target, so the rename never crosses file systems; the process id keeps two
    // runs writing the same file apart.
    std::filesystem::path temp = file;
    temp += fmt::format(".{}.part", static_cast<long>(getpid()));
    std::error_code ec;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return fmt::format("cannot create \"{}\": {}", temp.string(), std::strerror(errno));
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();  // a full disk shows up when the last block is flushed
        if (!out) {
            std::filesystem::remove(temp, ec);
            return fmt::format("cannot write \"{}\"", temp.string());
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::string reason = ec.message();
        std::filesystem::remove(temp, ec);
        return reason;
    }
    return {};
}

}  // namespace engine
