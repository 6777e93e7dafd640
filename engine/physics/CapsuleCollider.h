#pragma once
// A capsule along `direction` about the collider's centre: `height` is the full length from
// cap tip to cap tip (never less than the diameter), `radius` the radius of the caps and the
// cylinder. The height scales with the object's scale along the axis, the radius with the
// larger of the two other axes.

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;  // local units
    float height = 2.0f;  // local units
    Axis direction = Axis::Y;

    ColliderGeometry Geometry(const glm::vec3& lossyScale) const override;
};

}  // namespace engine
