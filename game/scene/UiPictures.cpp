/*
 * Paints small square textures in code. Paint walks the pixels and asks a shading function for
 * each colour, while Disc and Sunburst supply only that function, so neither depends on the
 * resolution except for the disc's soft edge.
 */
#include "game/scene/UiPictures.h"

#include <algorithm>
#include <cmath>

namespace UiPictures {
namespace {

// The clamp is needed, as shades may exceed 1: the disc's top reaches 1.1, which gives 281 and is
// stored as 255.
uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::clamp(std::lround(v * 255.0f), 0L, 255L));
}

// Fills every pixel with `shade(u, v)`, u and v from -1 to 1 across the picture (v up).
template <typename Shade>
std::shared_ptr<engine::Texture> Paint(int pixels, std::string name, Shade shade) {
    auto t = std::make_shared<engine::Texture>(pixels, pixels, engine::TextureFormat::Rgba8,
                                               std::move(name));
    std::vector<uint8_t>& px = t->MutablePixels();
    for (int y = 0; y < pixels; ++y) {
        for (int x = 0; x < pixels; ++x) {
            // Samples pixel centres, which keeps the picture symmetric: with 32 pixels, u runs
            // from -0.96875 to 0.96875.
            const float u =
                (static_cast<float>(x) + 0.5f) / static_cast<float>(pixels) * 2.0f - 1.0f;
            const float v =
                (static_cast<float>(y) + 0.5f) / static_cast<float>(pixels) * 2.0f - 1.0f;
            const glm::vec4 c = shade(u, v);
            uint8_t* p = &px[(static_cast<size_t>(y) * pixels + x) * 4];
            p[0] = Byte(c.r);
            p[1] = Byte(c.g);
            p[2] = Byte(c.b);
            p[3] = Byte(c.a);
        }
    }
    return t;
}

}  // namespace

std::shared_ptr<engine::Texture> Disc(int pixels, glm::vec4 color, std::string name) {
    // One pixel's width in u, v units. At 32 pixels it is 0.0625, so alpha falls from full at r =
    // 0.9375 to zero at r = 1, smoothing the edge.
    const float rim = 2.0f / static_cast<float>(pixels);
    return Paint(pixels, std::move(name), [&](float u, float v) {
        const float r = std::sqrt(u * u + v * v);
        const float inside = std::clamp((1.0f - r) / rim, 0.0f, 1.0f);
        // Shades from 0.6 at the bottom to 1.1 at the top.
        const float light = 0.85f + 0.25f * v;
        return glm::vec4(glm::vec3(color) * light, color.a * inside);
    });
}

std::shared_ptr<engine::Texture> Sunburst(int pixels, glm::vec4 color, int rays, std::string name) {
    return Paint(pixels, std::move(name), [&](float u, float v) {
        const float r = std::sqrt(u * u + v * v);
        const float fade = std::clamp(1.0f - r, 0.0f, 1.0f);
        // Peaks `rays` times per turn; a whole number of rays leaves no seam where atan2 jumps.
        const float ray = 0.5f + 0.5f * std::cos(static_cast<float>(rays) * std::atan2(v, u));
        const float core = std::clamp(1.0f - r * 2.2f, 0.0f, 1.0f);
        const float a = std::clamp(fade * (0.25f + 0.75f * ray * ray) + core, 0.0f, 1.0f);
        // Fading again brings the core and rays to zero at the rim. At r = 0.5 the alpha factor is
        // 0.25 on a ray and 0.0625 between rays.
        return glm::vec4(glm::vec3(color), color.a * a * fade);
    });
}

}  // namespace UiPictures
