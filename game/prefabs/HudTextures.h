#pragma once
// The HUD's drawn shapes, white with soft edges so that an image's colour tints them: a disc
// (level badges, the coin) and a rounded square (bars, the bubble). GameContent builds each
// once per engine; every scene load's HUD shares them.

#include "engine/render/Texture.h"

#include <memory>

class HudTextures {
public:
    // 64 × 64: a disc touching the edges, its rim one pixel soft.
    static std::shared_ptr<engine::Texture> Disc();
    // 32 × 32: a square whose corners are rounded by a quarter of the side.
    static std::shared_ptr<engine::Texture> Rounded();
};
