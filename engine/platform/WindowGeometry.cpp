/*
 * Reads the remembered window from a key=number file, fits a window onto the available displays,
 * and writes the file back. Load vouches only for the size; a remembered position may lie on a
 * display that has since gone, and Place is what brings it back into view. Save writes the same
 * five keys that Load knows.
 */
#include "engine/platform/WindowGeometry.h"

#include "engine/core/Log.h"
#include "engine/platform/WindowOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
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
    // Indexed like `keys` below. Only width and height must appear; a missing x, y or fullscreen
    // keeps its default.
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
        // The number must fill the whole value: "540px", a trailing space or a number too large
        // for int rejects the entire file. This check comes before the key is looked up, so an
        // unknown key needs a valid number too.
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
            // A repeated key is accepted, and its last value wins.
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

ScreenRect WindowGeometry::Place(const WindowOptions& options,
                                 const std::optional<WindowGeometry>& remembered,
                                 const std::vector<ScreenRect>& displays) {
    ScreenRect r{0, 0, options.width, options.height};
    // A size given on the command line replaces only the remembered size; the remembered position
    // is still used below.
    if (!options.sizeGiven && remembered) {
        r.width = remembered->width;
        r.height = remembered->height;
    }
    if (displays.empty())
        return r;

    const ScreenRect* on = &displays.front();
    bool keepPosition = false;
    if (remembered) {
        // The centre is taken with the size about to open, not necessarily the remembered one.
        // Right and bottom edges are exclusive, so a point on the border between two adjoining
        // displays belongs to just one: x 1900 with width 540 has its centre at 2170, on a display
        // starting at 1920.
        const int cx = remembered->x + r.width / 2, cy = remembered->y + r.height / 2;
        for (const ScreenRect& d : displays) {
            if (cx >= d.x && cx < d.x + d.width && cy >= d.y && cy < d.y + d.height) {
                on = &d;
                keepPosition = true;
                break;
            }
        }
    }
    // Never below the minimum size, even on a tiny display, so the clamps further down always get
    // a lower bound no greater than the upper one.
    const int roomWidth = std::max(kMinWidth, on->width);
    const int roomHeight = std::max(kMinHeight, on->height - kTitleBarAllowance);
    if (!options.sizeGiven && !remembered) {
        // The default: portrait 9:16, as tall as asked or as the display allows.
        r.height = std::min(options.height, roomHeight);
        // The width follows the height after it was limited: a display 800 high leaves 760, which
        // gives a width of 428.
        r.width = static_cast<int>(std::lround(r.height * 9.0 / 16.0));
    }
    // One factor for both sides keeps the shape, and the 1.0 prevents enlarging. With room for
    // 1280x720, a 1920x1080 window shrinks by two thirds to exactly that.
    const double shrink = std::min({1.0, static_cast<double>(roomWidth) / std::max(1, r.width),
                                    static_cast<double>(roomHeight) / std::max(1, r.height)});
    if (shrink < 1.0) {
        // The small addition stops a product that lands just under a whole number from losing a
        // unit to floor.
        r.width = static_cast<int>(std::floor(r.width * shrink + 1e-6));
        r.height = static_cast<int>(std::floor(r.height * shrink + 1e-6));
    }
    r.width = std::clamp(r.width, kMinWidth, roomWidth);
    r.height = std::clamp(r.height, kMinHeight, roomHeight);

    const int top = on->y + kTitleBarAllowance;
    if (keepPosition) {
        // Moves the window only as far as needed: on a display from 0 to 1920, a width of 540
        // allows x up to 1380.
        r.x = std::clamp(remembered->x, on->x, on->x + roomWidth - r.width);
        r.y = std::clamp(remembered->y, top, top + roomHeight - r.height);
    } else {
        r.x = on->x + (roomWidth - r.width) / 2;
        r.y = top + (roomHeight - r.height) / 2;
    }
    return r;
}

bool WindowGeometry::Save(const std::filesystem::path& dataDir) const {
    if (dataDir.empty())
        return false;
    const std::filesystem::path path = dataDir / kFileName;
    // Kept in the same directory so that the rename does not have to cross file systems.
    const std::filesystem::path temp = dataDir / (std::string(kFileName) + ".tmp");
    std::error_code ec;
    // A failure here is not reported by itself; it shows when the temporary file cannot be
    // written.
    std::filesystem::create_directories(dataDir, ec);
    {
        // The inner scope closes the stream, flushing it, before the file is renamed.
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
