#pragma once
// The convex hull of a set of local points (typically a mesh's vertices), offset by the
// collider's centre and scaled per axis by the object's lossy scale. Colliders with the same
// points and scale share one hull in the physics world. Points that span no volume (or are
// not finite) give a collider without a shape: the world logs it once and the collider
// touches nothing. Closest points still work on a flat hull. Copies share the points and
// the hull made of them.

#include "engine/physics/Collider.h"

#include <memory>

namespace engine {

class MeshCollider : public Collider {
public:
    // Replaces the points; the world rebuilds the hull at its next step.
    void SetPoints(std::vector<glm::vec3> localPoints);
    // Shares one point list between many colliders (the pieces of a platform).
    void SetPoints(std::shared_ptr<const std::vector<glm::vec3>> localPoints);
    const std::vector<glm::vec3>& Points() const;

    ColliderGeometry Geometry(const glm::vec3& lossyScale) const override;

private:
    std::shared_ptr<const std::vector<glm::vec3>> points;
    uint64_t revision = 0;
    // Shared with the copies (a template's pieces cloned at each level load): the hull the
    // world resolved for one of them serves the others without a library lookup.
    std::shared_ptr<physics_detail::HullMemo> memo;
};

}  // namespace engine
