/*
 * Computes a sphere's world radius, ignoring signs: radius 0.5 under scale (1, -3, 2) gives 1.5.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace engine {

ColliderGeometry SphereCollider::Geometry(const glm::vec3& lossyScale) const {
    const glm::vec3 s = glm::abs(lossyScale);
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Sphere;
    g.radius = std::abs(radius) * std::max({s.x, s.y, s.z});
    return g;
}

}  // namespace engine
