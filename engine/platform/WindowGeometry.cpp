#include "engine/platform/WindowGeometry.h"

#include "engine/core/Log.h"
#include "engine/platform/WindowOptions.h"

#include <charconv>
#include <fstream>
#include <string>

namespace engine {

std::optional<WindowGeometry> WindowGeometry::Load(const std::filesystem::path& dataDir) {
    if (dataDir.empty())
        return std::nullopt;
    const std::filesystem::path path = dataDir / kFileName;
    std::ifstream in(path);
    if (!in)
        return std::nullopt;
    WindowGeometry g;
    bool seen[5] = {};
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.empty() || line[0] == '#')
            continue;
        size_t eq = line.find('=');
        std::string key = line.substr(0, eq);
        std::string value = eq == std::string::npos ? "" : line.substr(eq + 1);
        int number = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
        if (eq == std::string::npos || ec != std::errc() || end != value.data() + value.size()) {
            Log::Warningf(
                "Window: '{}' line {}: expected key=number; the remembered window is "
                "ignored",
                path.string(), lineNumber);
            return std::nullopt;
        }
        const char* keys[] = {"x", "y", "width", "height", "fullscreen"};
        int* fields[] = {&g.x, &g.y, &g.width, &g.height, nullptr};
        bool known = false;
        for (int i = 0; i < 5; ++i) {
            if (key != keys[i])
                continue;
            known = seen[i] = true;
            if (fields[i]) {
                *fields[i] = number;
            } else {
                g.fullscreen = number != 0;
            }
        }
        if (!known) {
            Log::Warningf("Window: '{}' line {}: unknown key '{}'; skipped", path.string(),
                          lineNumber, key);
        }
    }
    if (!seen[2] || !seen[3] || g.width < 1 || g.height < 1 || g.width > WindowOptions::kMaxSide ||
        g.height > WindowOptions::kMaxSide) {
        Log::Warningf("Window: '{}' has no usable size; the remembered window is ignored",
                      path.string());
        return std::nullopt;
    }
    return g;
}

bool WindowGeometry::Save(const std::filesystem::path& dataDir) const {
    if (dataDir.empty())
        return false;
    const std::filesystem::path path = dataDir / kFileName;
    const std::filesystem::path temp = dataDir / (std::string(kFileName) + ".tmp");
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    {
        std::ofstream out(temp, std::ios::trunc);
        out << "# The game window as it was last closed.\n"
            << "x=" << x << "\ny=" << y << "\nwidth=" << width << "\nheight=" << height
            << "\nfullscreen=" << (fullscreen ? 1 : 0) << "\n";
        if (!out) {
            Log::Warningf("Window: cannot write '{}'; the window size is not remembered",
                          temp.string());
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        Log::Warningf("Window: cannot replace '{}' ({}); the window size is not remembered",
                      path.string(), ec.message());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace engine
