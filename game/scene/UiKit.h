#pragma once
// The pieces the scene's canvases are made of, shared by the HUD and the screens: elements
// placed on an anchor point of their parent, panels covering their parent, and one-line labels.
// Positions and sizes are UI units of the 360 x 640 reference canvas.

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"

#include <glm/glm.hpp>

#include <string>

namespace UiKit {

// The root of a screen-space UI drawn in `sortingOrder`, fitted to the screen at once so that
// what is built under it is placed for this screen as it is made (its enable then finds the
// fit done).
engine::Canvas& Canvas(const char* name, int sortingOrder);
// An element of `size` placed at `at` from the anchor point `anchor` of its parent.
engine::SceneObject& Element(const char* name, engine::Transform& parent, glm::vec2 anchor,
                             glm::vec2 at, glm::vec2 size);
// An element covering its parent: a screen, or a group of elements switched on and off at once.
engine::SceneObject& Panel(const char* name, engine::Transform& parent);
// Text on `o` that stays on one line, overflowing its rect sideways rather than wrapping.
engine::Text& Label(engine::SceneObject& o, std::string text, int fontSize, glm::vec4 color,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);

}  // namespace UiKit
