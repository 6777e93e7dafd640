#pragma once
// Small pictures the menus draw with, made in code: a disc (the shop's coin and level symbols)
// and a sunburst (the reveal's glow). Square, `pixels` wide, colours in [0, 1]; the ground
// outside the shape is transparent.

#include "engine/render/Texture.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace UiPictures {

// A filled disc with a soft one-pixel rim, lighter towards the top.
std::shared_ptr<engine::Texture> Disc(int pixels, glm::vec4 color, std::string name);
// `rays` soft rays around a bright centre, fading out towards the edge.
std::shared_ptr<engine::Texture> Sunburst(int pixels, glm::vec4 color, int rays, std::string name);

}  // namespace UiPictures
