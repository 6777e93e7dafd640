#pragma once
// An oriented box of `size` (full edge lengths, local units) about the collider's centre,
// scaled per axis by the object's lossy scale.

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};

    ColliderGeometry Geometry(const glm::vec3& lossyScale) const override;
};

}  // namespace engine
