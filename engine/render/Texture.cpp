/*
 * Stores an image as bytes and reads or writes it as floating-point colours. Writes through
 * SetPixel raise the version, the counter by which a GPU copy can be seen to be out of date.
 * Sample builds its bilinear result from four GetPixel calls, and the GPU object is created only
 * when EnsureGpu is first called.
 */
#include "engine/render/Texture.h"

#include "engine/render/GpuTexture.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

Texture::Texture(int w, int h, TextureFormat f, std::string textureName)
    : name(std::move(textureName)), width(std::max(1, w)), height(std::max(1, h)), format(f) {
    pixels.assign(static_cast<size_t>(width) * height * Channels(), 0);
}

// Defined here, where GpuTexture is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
Texture::~Texture() = default;

// Callable on a const texture because gpu is mutable: creating the GPU object leaves the image
// itself unchanged.
GpuTexture& Texture::EnsureGpu() const {
    if (!gpu)
        gpu = std::make_unique<GpuTexture>();
    return *gpu;
}

void Texture::SetPixel(int x, int y, const glm::vec4& c) {
    // A rejected write returns before the version changes, so it does not make the GPU copy look
    // stale.
    if (x < 0 || y < 0 || x >= width || y >= height || pixels.empty())
        return;
    size_t i = (static_cast<size_t>(y) * width + x) * Channels();
    if (format == TextureFormat::R8) {
        pixels[i] = ToByte(c.r);
    } else {
        pixels[i] = ToByte(c.r);
        pixels[i + 1] = ToByte(c.g);
        pixels[i + 2] = ToByte(c.b);
        pixels[i + 3] = ToByte(c.a);
    }
    ++version;
}

glm::vec4 Texture::GetPixel(int x, int y) const {
    if (pixels.empty())
        return glm::vec4(0.0f);
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    size_t i = (static_cast<size_t>(y) * width + x) * Channels();
    if (format == TextureFormat::R8) {
        float r = pixels[i] / 255.0f;
        return {r, r, r, r};
    }
    return glm::vec4(pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]) / 255.0f;
}

glm::vec4 Texture::Sample(glm::vec2 uv) const {
    // Pixel centres lie at half coordinates, hence the 0.5 shift: with width 4, u = 0.5 gives fx =
    // 1.5, an even mix of columns 1 and 2.
    float fx = uv.x * width - 0.5f, fy = uv.y * height - 0.5f;
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    auto at = [&](int x, int y) {
        if (wrap == TextureWrap::Repeat) {
            // The remainder of a negative number is negative or zero in C++, so width is added
            // before the second modulo: -1 with width 4 becomes 3. In Clamp mode GetPixel limits
            // the coordinates instead.
            x = ((x % width) + width) % width;
            y = ((y % height) + height) % height;
        }
        return GetPixel(x, y);
    };
    glm::vec4 bottom = glm::mix(at(x0, y0), at(x0 + 1, y0), tx);
    glm::vec4 top = glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx);
    return glm::mix(bottom, top, ty);
}

}  // namespace engine
