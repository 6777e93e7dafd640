/*
 * Draws white shapes pixel by pixel, putting the outline in alpha alone, computed from each pixel
 * centre's distance to a centre point.
 */
#include "game/prefabs/HudTextures.h"

#include <cmath>

std::shared_ptr<engine::Texture> HudTextures::Disc() {
    constexpr int kSize = 64;
    auto texture = std::make_shared<engine::Texture>(kSize, kSize);
    const float r = kSize * 0.5f;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            // For pixel (0, 31), d is about 31.5 and r is 32, so alpha is about 0.5.
            const float alpha = std::fmin(std::fmax(r - d, 0.0f), 1.0f);
            texture->SetPixel(x, y, {1.0f, 1.0f, 1.0f, alpha});
        }
    }
    return texture;
}

std::shared_ptr<engine::Texture> HudTextures::Rounded() {
    constexpr int kSize = 32;
    constexpr float kCorner = 8.0f;
    auto texture = std::make_shared<engine::Texture>(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Clamping to 8..24 gives the nearest point of an inner square. Pixel (0, 16) lies 7.5
            // away, giving alpha 0.5; corner (0, 0) lies 10.6 away, giving 0.
            const float cx = std::fmin(std::fmax(x + 0.5f, kCorner), kSize - kCorner);
            const float cy = std::fmin(std::fmax(y + 0.5f, kCorner), kSize - kCorner);
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            const float alpha = std::fmin(std::fmax(kCorner - d, 0.0f), 1.0f);
            texture->SetPixel(x, y, {1.0f, 1.0f, 1.0f, alpha});
        }
    }
    return texture;
}
