#pragma once
// White shapes drawn in code for the scene's images, tinted by each image's colour: a disc with
// a soft rim (badges, the coin, round controls), a rounded rectangle (bars, bubbles, controls)
// and a five-pointed star (the rate prompt). The disc's and the rounded rectangle's textures
// are the content's, drawn once per content load (GameContent::HudDisc, HudRounded); the star's
// texture is drawn at the first call and kept by the content too (GameContent::Picture).

#include "engine/ui/Sprite.h"

#include <memory>

namespace UiSprites {

std::shared_ptr<engine::Sprite> Disc();
// Corner radius a quarter of the side.
std::shared_ptr<engine::Sprite> Rounded();
// Point up, outer radius the half side, inner radius 0.4 of it.
std::shared_ptr<engine::Sprite> Star();

}  // namespace UiSprites
