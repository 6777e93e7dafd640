#pragma once
// A sphere of `radius` about the collider's centre. The radius scales with the largest
// absolute component of the object's lossy scale.

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;  // local units

    ColliderGeometry Geometry(const glm::vec3& lossyScale) const override;
};

}  // namespace engine
