/*
 * Wraps white textures in sprites for the scene's images. Disc and Rounded fetch textures the
 * current content already holds, while Star hands the content a drawing function to use when its
 * picture is wanted. That function lays out the star's outline once and then finds each pixel's
 * opacity by counting sample points inside it. No state is kept here, so each call goes back to
 * the current content.
 */
#include "game/scene/UiSprites.h"

#include "engine/render/Texture.h"
#include "game/prefabs/GameContent.h"

#include <glm/glm.hpp>

#include <array>
#include <cmath>
#include <numbers>

namespace UiSprites {
namespace {

// Whether p lies inside the polygon (even-odd rule).
template <size_t N>
bool Inside(const std::array<glm::vec2, N>& polygon, glm::vec2 p) {
    bool inside = false;
    // j trails i by one and starts at the last vertex, so the closing edge is tested too.
    for (size_t i = 0, j = N - 1; i < N; j = i++) {
        const glm::vec2 a = polygon[i], b = polygon[j];
        // The first test skips horizontal edges, so the division never meets a zero height. Being
        // strict on one side only, it also counts a vertex level with p for just one of two edges
        // that pass through it.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

}  // namespace

std::shared_ptr<engine::Sprite> Disc() {
    return engine::Sprite::Create(GameContent::Current().HudDisc(), "disc");
}

std::shared_ptr<engine::Sprite> Rounded() {
    return engine::Sprite::Create(GameContent::Current().HudRounded(), "rounded");
}

namespace {

std::shared_ptr<engine::Texture> DrawStar() {
    constexpr int kSize = 64;
    constexpr int kSamples = 4;  // per axis, for a smooth edge
    const float outer = kSize * 0.5f;
    const float inner = outer * 0.4f;
    std::array<glm::vec2, 10> points;
    for (size_t i = 0; i < points.size(); ++i) {
        // Texture rows run bottom-up here: the first point is at the top.
        const float angle = std::numbers::pi_v<float> * (0.5f + static_cast<float>(i) / 5.0f);
        const float radius = i % 2 == 0 ? outer : inner;
        // The centre is (32, 32). Point 0 lands at (32, 64), and each further point is 36 degrees
        // on, alternating between radius 32 and 12.8.
        points[i] = {outer + radius * std::cos(angle), outer + radius * std::sin(angle)};
    }
    auto texture = std::make_shared<engine::Texture>(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            int covered = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel on each axis.
                    const glm::vec2 p{x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples};
                    covered += Inside(points, p) ? 1 : 0;
                }
            }
            // With 16 samples, a pixel that has 4 of them inside gets alpha 0.25. The colour stays
            // white even at alpha 0, so only opacity varies across the edge.
            const float alpha = static_cast<float>(covered) / (kSamples * kSamples);
            texture->SetPixel(x, y, {1.0f, 1.0f, 1.0f, alpha});
        }
    }
    return texture;
}

}  // namespace

std::shared_ptr<engine::Sprite> Star() {
    return engine::Sprite::Create(GameContent::Current().Picture("star", DrawStar), "star");
}

}  // namespace UiSprites
