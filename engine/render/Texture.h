#pragma once
// An image for materials and sprites: CPU pixels (RGBA8 or one-channel R8) and, once drawn, a
// GPU copy that follows the pixels' version. Textures are shared (std::shared_ptr): a material
// or sprite that holds one sees every change made to it.

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class TextureFormat { Rgba8, R8 };
enum class TextureFilter { Nearest, Linear, Mipmapped };
enum class TextureWrap { Repeat, Clamp };

struct GpuTexture;

class Texture {
public:
    // Sizes below 1 are raised to 1; the pixels start transparent black.
    Texture(int width, int height, TextureFormat format = TextureFormat::Rgba8,
            std::string name = {});
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    std::string name;
    TextureFilter filter = TextureFilter::Mipmapped;
    TextureWrap wrap = TextureWrap::Repeat;

    int Width() const { return width; }
    int Height() const { return height; }
    TextureFormat Format() const { return format; }
    int Channels() const { return format == TextureFormat::Rgba8 ? 4 : 1; }

    // Colours in [0, 1]; an R8 texture stores the red channel and reads back (r, r, r, r).
    // Out-of-range coordinates are ignored on write and clamped on read.
    void SetPixel(int x, int y, const glm::vec4& color);
    glm::vec4 GetPixel(int x, int y) const;
    // Bilinear sample at uv in [0, 1] (wrap or clamp as set).
    glm::vec4 Sample(glm::vec2 uv) const;

    // Row-major from the bottom row up (GL order), Channels() bytes per pixel.
    const std::vector<uint8_t>& Pixels() const { return pixels; }
    std::vector<uint8_t>& MutablePixels() {
        ++version;
        return pixels;
    }
    // Call after writing through a reference kept from an earlier MutablePixels().
    void MarkChanged() { ++version; }
    uint64_t Version() const { return version; }

    // A render target has no CPU pixels; the renderer draws into its GPU image.
    virtual bool IsRenderTarget() const { return false; }

    GpuTexture* Gpu() const { return gpu.get(); }
    GpuTexture& EnsureGpu() const;

protected:
    int width;
    int height;
    TextureFormat format;
    std::vector<uint8_t> pixels;
    uint64_t version = 1;
    mutable std::unique_ptr<GpuTexture> gpu;
};

}  // namespace engine
