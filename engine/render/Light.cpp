/*
 * Lights add themselves to the current RenderScene's list when enabled and leave it through the
 * same slot when disabled; Main() returns the list's front entry.
 */
#include "engine/render/Light.h"

#include "engine/core/Transform.h"

namespace engine {

glm::vec3 Light::Direction() const {
    return glm::normalize(GetTransform().Forward());
}

Light* Light::Main() {
    const auto& lights = RenderScene::Current().lights.Items();
    return lights.empty() ? nullptr : lights.front();
}

void Light::OnEnable() {
    RenderScene::Current().lights.Add(this, slot);
}
void Light::OnDisable() {
    RenderScene::Current().lights.Remove(slot);
}

}  // namespace engine
