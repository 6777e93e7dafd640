#pragma once
// Drawing helpers of the platform's own full-window overlays (the simulated ad, the pause
// screen): boxes and centred text given in pixels with the origin at the top left.

#include "engine/render/ScreenDrawList.h"
#include "engine/ui/TextLayout.h"

#include <glm/glm.hpp>

#include <string_view>

namespace engine::overlay {

// `box` is {x, y, width, height} from the top left.
void Box(ScreenDrawList& out, glm::vec4 box, glm::vec4 color, int screenHeight);
// Centred in `box`, wrapped to its width; `layout` is scratch space kept by the caller.
void Text(ScreenDrawList& out, TextLayoutResult& layout, std::string_view text, glm::vec4 box,
          int pixels, glm::vec4 color, int screenHeight);

}  // namespace engine::overlay
