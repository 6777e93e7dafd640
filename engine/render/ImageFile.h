#pragma once
// Writing images to disk (screenshots, baked icons).

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

class ImageFile {
public:
    // Writes RGBA8 pixels as a PNG; `bottomUp` when rows start at the bottom (GL order). Alpha
    // is written as is unless `opaque`. Logs the path and returns false on failure.
    static bool WritePng(const std::filesystem::path& path, int width, int height,
                         const std::vector<uint8_t>& rgba, bool bottomUp, bool opaque = true);
};

}  // namespace engine
