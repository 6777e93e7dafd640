/*
 * Checks an RGBA pixel buffer against its stated size and writes it as a PNG, creating the parent
 * folders first and logging any failure.
 */
#include "engine/render/ImageFile.h"

#include "engine/core/Log.h"

#include <stb_image_write.h>

namespace engine {

bool ImageFile::WritePng(const std::filesystem::path& path, int width, int height,
                         const std::vector<uint8_t>& rgba, bool bottomUp, bool opaque) {
    // Negative sizes count as zero and are rejected; a 2x3 image needs 24 bytes.
    const size_t expected =
        static_cast<size_t>(width > 0 ? width : 0) * (height > 0 ? height : 0) * 4;
    if (expected == 0 || rgba.size() != expected) {
        Log::Errorf("ImageFile: '{}': {}x{} pixels do not match {} bytes; not written",
                    path.string(), width, height, rgba.size());
        return false;
    }
    std::vector<uint8_t> copy;
    const uint8_t* data = rgba.data();
    if (opaque) {
        // Alpha is overwritten in a copy, leaving the caller's pixels unchanged.
        copy = rgba;
        for (size_t i = 3; i < copy.size(); i += 4)
            copy[i] = 255;
        data = copy.data();
    }
    std::error_code ec;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    stbi_flip_vertically_on_write(bottomUp ? 1 : 0);
    int ok = stbi_write_png(path.string().c_str(), width, height, 4, data, width * 4);
    // The flip flag is global to stb, so it is reset for other writers.
    stbi_flip_vertically_on_write(0);
    if (!ok) {
        Log::Errorf("ImageFile: could not write '{}'", path.string());
        return false;
    }
    return true;
}

}  // namespace engine
