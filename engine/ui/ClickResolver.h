#pragma once
// Where a scripted "click NAME" lands: the screen centre of the control (a Button) whose scene
// object is named NAME, provided the control is active in hierarchy, enabled and interactable
// and its centre is not covered by another raycast target (the topmost target there belongs to
// it). Among several such controls the first in hierarchy order wins. The click itself goes
// through the real input path (the script runner presses and releases the pointer there).

#include "engine/core/Engine.h"

#include <glm/glm.hpp>

#include <optional>
#include <string_view>

namespace engine {

class ClickResolver {
public:
    // The point in screen pixels (top-left origin, as input reports them), or nothing.
    static std::optional<glm::vec2> Resolve(Engine& engine, std::string_view name);
    // Makes the engine's DebugRegistry answer scripted clicks with Resolve. Idempotent.
    static void Install(Engine& engine);
};

}  // namespace engine
