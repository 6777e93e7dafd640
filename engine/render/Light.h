#pragma once
// The scene's directional light: it shines along its object's forward axis (+z). The first
// active light is used; the ambient term lives in RenderScene.

#include "engine/core/Component.h"
#include "engine/render/RenderScene.h"

#include <glm/glm.hpp>

namespace engine {

class Light : public Component {
public:
    glm::vec3 color{1.0f, 0.97f, 0.92f};
    float intensity = 1.0f;

    // World direction the light travels in (unit length).
    glm::vec3 Direction() const;
    // The light used for drawing, or null.
    static Light* Main();

    void OnEnable() override;
    void OnDisable() override;

private:
    RenderSlot slot;
};

}  // namespace engine
