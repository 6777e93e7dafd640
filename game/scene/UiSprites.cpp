#include "game/scene/UiSprites.h"

#include "engine/render/Texture.h"

#include <glm/glm.hpp>

#include <array>
#include <cmath>
#include <numbers>

namespace UiSprites {
namespace {

float Clamp01(float v) {
    return std::fmin(std::fmax(v, 0.0f), 1.0f);
}

// Whether p lies inside the polygon (even-odd rule).
template <size_t N>
bool Inside(const std::array<glm::vec2, N>& polygon, glm::vec2 p) {
    bool inside = false;
    for (size_t i = 0, j = N - 1; i < N; j = i++) {
        const glm::vec2 a = polygon[i], b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

}  // namespace

std::shared_ptr<engine::Sprite> Disc() {
    constexpr int kSize = 64;
    auto texture = std::make_shared<engine::Texture>(kSize, kSize);
    const float r = kSize * 0.5f;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            texture->SetPixel(x, y, {1.0f, 1.0f, 1.0f, Clamp01(r - d)});
        }
    }
    return engine::Sprite::Create(texture, "disc");
}

std::shared_ptr<engine::Sprite> Rounded() {
    constexpr int kSize = 32;
    constexpr float kCorner = 8.0f;
    auto texture = std::make_shared<engine::Texture>(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float cx = std::fmin(std::fmax(x + 0.5f, kCorner), kSize - kCorner);
            const float cy = std::fmin(std::fmax(y + 0.5f, kCorner), kSize - kCorner);
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            texture->SetPixel(x, y, {1.0f, 1.0f, 1.0f, Clamp01(kCorner - d)});
        }
    }
    return engine::Sprite::Create(texture, "rounded");
}

std::shared_ptr<engine::Sprite> Star() {
    constexpr int kSize = 64;
    constexpr int kSamples = 4;  // per axis, for a smooth edge
    const float outer = kSize * 0.5f;
    const float inner = outer * 0.4f;
    std::array<glm::vec2, 10> points;
    for (size_t i = 0; i < points.size(); ++i) {
        // Texture rows run bottom-up here: the first point is at the top.
        const float angle = std::numbers::pi_v<float> * (0.5f + static_cast<float>(i) / 5.0f);
        const float radius = i % 2 == 0 ? outer : inner;
        points[i] = {outer + radius * std::cos(angle), outer + radius * std::sin(angle)};
    }
    auto texture = std::make_shared<engine::Texture>(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            int covered = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const glm::vec2 p{x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples};
                    covered += Inside(points, p) ? 1 : 0;
                }
            }
            const float alpha = static_cast<float>(covered) / (kSamples * kSamples);
            texture->SetPixel(x, y, {1.0f, 1.0f, 1.0f, alpha});
        }
    }
    return engine::Sprite::Create(texture, "star");
}

}  // namespace UiSprites
