/*
 * Swaps in point lists under a fresh revision and describes them, unscaled, through borrowed
 * pointers; no hull is built here.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/physics/ShapeLibrary.h"

#include <atomic>

namespace engine {
namespace {

uint64_t NextRevision() {
    // One counter for all colliders: the first call yields 1, so 0 stays with colliders never
    // given points.
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

}  // namespace

void MeshCollider::SetPoints(std::vector<glm::vec3> localPoints) {
    SetPoints(std::make_shared<const std::vector<glm::vec3>>(std::move(localPoints)));
}

void MeshCollider::SetPoints(std::shared_ptr<const std::vector<glm::vec3>> localPoints) {
    points = std::move(localPoints);
    revision = NextRevision();
    // Replaced, not cleared: earlier copies still hold the old points and memo.
    memo = std::make_shared<physics_detail::HullMemo>();
}

const std::vector<glm::vec3>& MeshCollider::Points() const {
    static const std::vector<glm::vec3> none;
    return points ? *points : none;
}

ColliderGeometry MeshCollider::Geometry(const glm::vec3& lossyScale) const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::ConvexHull;
    // Not owning: valid only while some collider or caller still shares the list.
    g.points = points ? points.get() : nullptr;
    g.pointsRevision = revision;
    g.scale = lossyScale;
    g.hullMemo = memo.get();
    return g;
}

}  // namespace engine
