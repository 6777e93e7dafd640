#pragma once
// Internal: builds the Bullet shapes of colliders. Convex hulls are computed once per point
// set and scale and shared by every collider that uses them (a tower has hundreds of equal
// pieces); primitive shapes are cheap and owned per collider. A hull nobody holds any more is
// kept for the next kKeepLookups lookups: a scene reload frees the old level's colliders just
// before the new level asks for the same hulls.

#include "engine/physics/Collider.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <array>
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

// The hull last resolved for one point list (a mesh collider's, shared with its copies) and
// the scale it was resolved at. It keeps that hull alive while the point list's owners live.
struct HullMemo {
    glm::vec3 scale{0};
    std::shared_ptr<const HullShapes> hull;
};

class ShapeLibrary {
public:
    // The collision shape for `geometry`; invalid when it spans no volume (the caller logs).
    // A hull comes from the geometry's memo when that holds one for the same scale, and is
    // remembered there otherwise.
    ColliderShape Build(const ColliderGeometry& geometry);
    // The hull of `points` scaled per axis by `scale`, shared while anyone holds it.
    std::shared_ptr<const HullShapes> Hull(const std::vector<glm::vec3>& points,
                                           const glm::vec3& scale);
    // The same for points that carry a revision (a mesh collider's: it names one unchanging
    // point list). Once a revision and scale were looked up, the next lookup skips hashing
    // and comparing the points: a level load asks for the same few hulls hundreds of times.
    std::shared_ptr<const HullShapes> Hull(const std::vector<glm::vec3>& points,
                                           uint64_t pointsRevision, const glm::vec3& scale);
    // Hulls held by the library, in use or kept for reuse.
    size_t HullCount() const;

    static constexpr uint64_t kKeepLookups = 16384;

private:
    struct Entry {
        std::vector<glm::vec3> scaledPoints;
        std::shared_ptr<const HullShapes> hull;
        uint64_t lastUse = 0;  // lookups counts
    };
    // Scales compare bit for bit, as the point hash does (a NaN equals itself).
    struct RevisionKey {
        uint64_t revision;
        glm::vec3 scale;
        bool operator==(const RevisionKey& other) const;
    };
    struct RevisionHash {
        size_t operator()(const RevisionKey& k) const;
    };
    Entry& Find(const std::vector<glm::vec3>& points, const glm::vec3& scale);
    void SweepUnused();

    // By hash of the scaled points; entries stay where they are until swept.
    std::unordered_map<uint64_t, std::vector<std::unique_ptr<Entry>>> hulls;
    // Entries already found for a revision and scale; cleared whenever entries are swept.
    std::unordered_map<RevisionKey, Entry*, RevisionHash> byRevision;
    // The last few of them, asked before the map (a platform's pieces use two or three hulls).
    static constexpr size_t kRecent = 4;
    std::array<std::pair<RevisionKey, Entry*>, kRecent> recent{};
    size_t nextRecent = 0;
    uint64_t lookups = 0;
    size_t buildsSinceSweep = 0;
};

}  // namespace engine::physics_detail
