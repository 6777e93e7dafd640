#pragma once
// Internal: builds the Bullet shapes of colliders. Convex hulls are computed once per point
// set and scale and shared by every collider that uses them (a tower has hundreds of equal
// pieces); primitive shapes are cheap and owned per collider. A hull nobody holds any more is
// kept for the next kKeepLookups lookups: a scene reload frees the old level's colliders just
// before the new level asks for the same hulls.

#include "engine/physics/Collider.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine::physics_detail {

// One convex hull. Bullet rounds a hull by its collision margin; `collision` is the exact hull
// shrunk by that margin, so the rounded shape has the exact hull's faces. `exact` is the
// hull itself with no margin, for closest-point queries. `collision` is null when the points
// span no volume; `exact` is null when there are no points at all or one is not finite.
struct HullShapes {
    std::unique_ptr<btConvexHullShape> collision;
    std::unique_ptr<btConvexHullShape> exact;
};

// The Bullet shape of one collider.
struct ColliderShape {
    std::unique_ptr<btCollisionShape> own;   // sphere, box, capsule
    std::shared_ptr<const HullShapes> hull;  // convex hull, shared

    btCollisionShape* Get() const {
        if (own)
            return own.get();
        return hull ? hull->collision.get() : nullptr;
    }
    bool Valid() const { return Get() != nullptr; }
};

class ShapeLibrary {
public:
    // The collision shape for `geometry`; invalid when it spans no volume (the caller logs).
    ColliderShape Build(const ColliderGeometry& geometry);
    // The hull of `points` scaled per axis by `scale`, shared while anyone holds it.
    std::shared_ptr<const HullShapes> Hull(const std::vector<glm::vec3>& points,
                                           const glm::vec3& scale);
    // Hulls held by the library, in use or kept for reuse.
    size_t HullCount() const;

    static constexpr uint64_t kKeepLookups = 16384;

private:
    struct Entry {
        std::vector<glm::vec3> scaledPoints;
        std::shared_ptr<const HullShapes> hull;
        uint64_t lastUse = 0;  // lookups counts
    };
    void SweepUnused();

    std::unordered_map<uint64_t, std::vector<Entry>> hulls;  // by hash of the scaled points
    uint64_t lookups = 0;
    size_t buildsSinceSweep = 0;
};

}  // namespace engine::physics_detail
