#pragma once
// The window's size, position and fullscreen state as remembered between runs, in a small text
// file ("window.ini" in the data directory). A missing file means "nothing remembered"; a
// damaged one is reported and ignored.

#include <filesystem>
#include <optional>

namespace engine {

struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool fullscreen = false;

    static constexpr const char* kFileName = "window.ini";

    static std::optional<WindowGeometry> Load(const std::filesystem::path& dataDir);
    // Writes a temporary file and renames it over the old one; logs and returns false on error.
    bool Save(const std::filesystem::path& dataDir) const;
};

}  // namespace engine
