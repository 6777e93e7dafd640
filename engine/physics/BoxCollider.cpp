/*
 * Computes the box's half extents, never negative: size 2 at scale -3 gives 3.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

ColliderGeometry BoxCollider::Geometry(const glm::vec3& lossyScale) const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Box;
    g.halfExtents = 0.5f * glm::abs(size * lossyScale);
    return g;
}

}  // namespace engine
