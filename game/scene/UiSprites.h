#pragma once
// White shapes drawn in code for the scene's images, tinted by each image's colour: a disc with
// a soft rim (badges, the coin, round controls), a rounded rectangle (bars, bubbles, controls)
// and a five-pointed star (the rate prompt). Each call draws a fresh texture: build once per
// canvas and share the result.

#include "engine/ui/Sprite.h"

#include <memory>

namespace UiSprites {

std::shared_ptr<engine::Sprite> Disc();
// Corner radius a quarter of the side.
std::shared_ptr<engine::Sprite> Rounded();
// Point up, outer radius the half side, inner radius 0.4 of it.
std::shared_ptr<engine::Sprite> Star();

}  // namespace UiSprites
