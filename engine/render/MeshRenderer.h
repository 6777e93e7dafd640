#pragma once
// Draws a mesh with a shared material at its object's transform while active and enabled.

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderScene.h"

#include <memory>

namespace engine {

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
        : mesh(std::move(mesh)), sharedMaterial(std::move(material)) {}

    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> sharedMaterial;
    // Set by an animator's hide motion; a hidden renderer stays enabled but is not drawn.
    bool hidden = false;

    // Drawn this frame: active, enabled, not hidden, with a mesh and a material.
    bool Visible() const;
    // The mesh's bounds carried to world space (empty without a mesh).
    Bounds WorldBounds() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    RenderSlot slot;
};

}  // namespace engine
