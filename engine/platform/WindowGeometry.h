#pragma once
// The window's size, position and fullscreen state as remembered between runs, in a small text
// file ("window.ini" in the data directory). A missing file means "nothing remembered"; a
// damaged one is reported and ignored. Positions and sizes are those of the client area (what
// the game draws into), never of a window manager's frame around it.

#include <filesystem>
#include <optional>
#include <vector>

namespace engine {

struct WindowOptions;

// A rectangle of the desktop in screen units (a display's usable area, a client area).
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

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

    // Room kept above the client area for a title bar, screen units.
    static constexpr int kTitleBarAllowance = 40;
    // The smallest client area the window opens with.
    static constexpr int kMinWidth = 90;
    static constexpr int kMinHeight = 160;

    // Where the client area opens, on `displays` (usable areas; the first is the primary one):
    // on the display under the remembered area's centre, else centred on the primary one. The
    // size is the --window size, else the remembered one, else a portrait 9:16 area of the
    // default height or as tall as the display allows. Every size is scaled down, keeping its
    // shape, until it fits its display with the title bar, and the position keeps the client
    // area and its title bar on that display. No display: the size asked for, at (0, 0).
    static ScreenRect Place(const WindowOptions& options,
                            const std::optional<WindowGeometry>& remembered,
                            const std::vector<ScreenRect>& displays);
};

}  // namespace engine
