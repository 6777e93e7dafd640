/*
 * Turns the capsule's fields and the object's scale into a radius and a cap-centre distance.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

namespace engine {

ColliderGeometry CapsuleCollider::Geometry(const glm::vec3& lossyScale) const {
    const glm::vec3 s = glm::abs(lossyScale);
    const int axis = static_cast<int>(direction);
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Capsule;
    g.axis = direction;
    g.radius = std::abs(radius) * across;
    // Height 2 and radius 0.5 at scale 1 leave 0.5; a height below the diameter gives 0, a sphere.
    g.halfHeight = std::max(0.0f, 0.5f * std::abs(height) * s[axis] - g.radius);
    return g;
}

}  // namespace engine
