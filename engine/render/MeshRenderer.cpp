/*
 * Keeps a mesh component in the current engine's list of drawable renderers while it is enabled,
 * and works out whether and where its mesh would be drawn.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/SceneObject.h"

namespace engine {

bool MeshRenderer::Visible() const {
    return !hidden && mesh && sharedMaterial && IsActiveAndEnabled();
}

Bounds MeshRenderer::WorldBounds() const {
    if (!mesh)
        return {};
    return mesh->GetBounds().Transformed(GetTransform().LocalToWorld());
}

void MeshRenderer::OnEnable() {
    RenderScene::Current().renderers.Add(this, slot);
}

void MeshRenderer::OnDisable() {
    RenderScene::Current().renderers.Remove(slot);
}

}  // namespace engine
