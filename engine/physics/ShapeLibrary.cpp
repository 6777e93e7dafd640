/*
 * Turns collider geometry into Bullet shapes and keeps the convex hulls for sharing. A hull
 * request passes through the geometry's memo, then for points with a revision the recent slots and
 * the revision map, and last a table keyed by the scaled points; a hull is computed when that
 * table misses too. The table owns the entries while the two revision caches hold bare pointers
 * into it, so a sweep must empty both before it erases anything. The lookup count serves as the
 * clock by which unused entries age.
 */
#include "engine/physics/ShapeLibrary.h"

#include "engine/physics/BulletMath.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::physics_detail {
namespace {

// Bullet's usual collision margin; shapes thinner than a few margins get a smaller one.
constexpr float kMargin = 0.04f;
// A margin never exceeds this share of a shape's smallest half size.
constexpr float kMarginShare = 0.25f;
// Points closer than this to a plane through the others span no volume (world units).
constexpr float kFlatTolerance = 1e-5f;

// Sweeps for unused hulls after this many hulls were built.
constexpr size_t kBuildsPerSweep = 64;

uint32_t Bits(float f) {
    uint32_t b;
    // Copying the bytes reads the float's bits without breaking the aliasing rules, as a pointer
    // cast would.
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// FNV-1a over the scaled coordinates' bit patterns, one 32-bit word at a time.
uint64_t HashScaled(const std::vector<glm::vec3>& points, const glm::vec3& scale) {
    uint64_t h = 1469598103934665603ull;
    for (const glm::vec3& p : points) {
        const glm::vec3 s = p * scale;
        h = (h ^ Bits(s.x)) * 1099511628211ull;
        h = (h ^ Bits(s.y)) * 1099511628211ull;
        h = (h ^ Bits(s.z)) * 1099511628211ull;
    }
    return h;
}

// Equal bit for bit, as the hash sees them (a NaN equals itself, 0 and -0 differ).
bool SameScaled(const std::vector<glm::vec3>& scaled, const std::vector<glm::vec3>& points,
                const glm::vec3& scale) {
    if (scaled.size() != points.size())
        return false;
    for (size_t i = 0; i < points.size(); ++i) {
        const glm::vec3 s = points[i] * scale;
        if (std::memcmp(&s, &scaled[i], sizeof s) != 0)
            return false;
    }
    return true;
}

// True when the points have some thickness in every direction.
bool SpansVolume(const btAlignedObjectArray<btVector3>& v) {
    if (v.size() < 4)
        return false;
    // Builds up a line, a plane and a distance: the point farthest from the first gives the line,
    // the point farthest from that line gives the plane, and the farthest point from the plane
    // gives the thickness. For (0,0,0), (1,0,0), (0,1,0), (0,0,1) the plane is z = 0 and the
    // thickness 1; with (1,1,0) as the last point it is 0 and the set counts as flat.
    const btVector3& a = v[0];
    int far = 0;
    for (int i = 1; i < v.size(); ++i) {
        if ((v[i] - a).length2() > (v[far] - a).length2())
            far = i;
    }
    const btVector3 ab = v[far] - a;
    if (ab.length2() < kFlatTolerance * kFlatTolerance)
        return false;
    int wide = 0;
    btScalar wideArea = 0;
    for (int i = 0; i < v.size(); ++i) {
        btScalar area = ab.cross(v[i] - a).length2();
        if (area > wideArea)
            wideArea = area, wide = i;
    }
    btVector3 normal = ab.cross(v[wide] - a);
    // The cross product's length is the widest point's distance from the line times the line's
    // length, so this compares that distance with the tolerance without dividing. It also keeps a
    // near-zero vector out of normalize().
    if (normal.length() < kFlatTolerance * ab.length())
        return false;
    normal.normalize();
    btScalar thickness = 0;
    for (int i = 0; i < v.size(); ++i)
        thickness = std::max(thickness, btFabs(normal.dot(v[i] - a)));
    return thickness > kFlatTolerance;
}

std::unique_ptr<btConvexHullShape> HullShape(const btAlignedObjectArray<btVector3>& vertices,
                                             float margin) {
    auto shape = std::unique_ptr<btConvexHullShape>(new btConvexHullShape());
    shape->setMargin(margin);  // before the points: the cached bounds include the margin
    for (int i = 0; i < vertices.size(); ++i)
        shape->addPoint(vertices[i], false);
    // The points were added without updating the bounds, so they are computed once here; until
    // then the cached box doesn't cover the points.
    shape->recalcLocalAabb();
    return shape;
}

std::unique_ptr<btConvexHullShape> RawHullShape(const std::vector<glm::vec3>& points) {
    btAlignedObjectArray<btVector3> v;
    for (const glm::vec3& p : points)
        v.push_back(ToBt(p));
    return HullShape(v, 0.0f);
}

}  // namespace

// A radius that is not positive, or a hull without a point list, leaves the result empty, which
// the caller sees as an invalid shape.
ColliderShape ShapeLibrary::Build(const ColliderGeometry& g) {
    ColliderShape shape;
    switch (g.kind) {
        case ColliderGeometry::Kind::Sphere:
            if (g.radius > 0)
                shape.own = std::unique_ptr<btCollisionShape>(new btSphereShape(g.radius));
            break;
        case ColliderGeometry::Kind::Box: {
            auto* box = new btBoxShape(ToBt(g.halfExtents));
            float smallest = std::min({g.halfExtents.x, g.halfExtents.y, g.halfExtents.z});
            // Half extents of 0.1, 1 and 1 give a margin of 0.025; from a smallest half extent of
            // 0.16 upwards the full 0.04 applies.
            box->setMargin(std::min(kMargin, kMarginShare * smallest));  // keeps the outer size
            shape.own = std::unique_ptr<btCollisionShape>(box);
            break;
        }
        case ColliderGeometry::Kind::Capsule:
            if (g.radius > 0) {
                // Bullet takes the distance between the cap centres: a half height of 0.5 with
                // radius 0.25 gives 1.0 here and a capsule 1.5 long overall.
                const float cylinder = 2.0f * g.halfHeight;
                btCollisionShape* capsule = nullptr;
                if (g.axis == Axis::X) {
                    capsule = new btCapsuleShapeX(g.radius, cylinder);
                } else if (g.axis == Axis::Z) {
                    capsule = new btCapsuleShapeZ(g.radius, cylinder);
                } else {
                    capsule = new btCapsuleShape(g.radius, cylinder);
                }
                shape.own = std::unique_ptr<btCollisionShape>(capsule);
            }
            break;
        case ColliderGeometry::Kind::ConvexHull: {
            if (!g.points)
                break;
            HullMemo* memo = g.hullMemo;
            if (memo && memo->hull && std::memcmp(&memo->scale, &g.scale, sizeof g.scale) == 0) {
                // A memo hit advances the clock but leaves the entry's lastUse alone; the memo's
                // own reference keeps the entry from being swept meanwhile.
                ++lookups;
                shape.hull = memo->hull;
                break;
            }
            // Revision 0 means the points carry none, so they must be found by content.
            shape.hull = g.pointsRevision != 0 ? Hull(*g.points, g.pointsRevision, g.scale)
                                               : Hull(*g.points, g.scale);
            if (memo) {
                // A flat point set is remembered as well: its record exists with a null collision
                // hull, so asking again doesn't repeat the work.
                memo->scale = g.scale;
                memo->hull = shape.hull;
            }
            break;
        }
    }
    return shape;
}

bool ShapeLibrary::RevisionKey::operator==(const RevisionKey& other) const {
    // A float comparison would call 0 and -0 equal although they hash differently, which an
    // unordered map's keys must not do.
    return revision == other.revision && std::memcmp(&scale, &other.scale, sizeof scale) == 0;
}

size_t ShapeLibrary::RevisionHash::operator()(const RevisionKey& k) const {
    uint64_t h = (k.revision ^ 1469598103934665603ull) * 1099511628211ull;
    h = (h ^ Bits(k.scale.x)) * 1099511628211ull;
    h = (h ^ Bits(k.scale.y)) * 1099511628211ull;
    h = (h ^ Bits(k.scale.z)) * 1099511628211ull;
    return static_cast<size_t>(h);
}

std::shared_ptr<const HullShapes> ShapeLibrary::Hull(const std::vector<glm::vec3>& points,
                                                     const glm::vec3& scale) {
    // Counted before Find, which stamps a new entry with the current count.
    ++lookups;
    Entry& e = Find(points, scale);
    e.lastUse = lookups;
    return e.hull;
}

std::shared_ptr<const HullShapes> ShapeLibrary::Hull(const std::vector<glm::vec3>& points,
                                                     uint64_t pointsRevision,
                                                     const glm::vec3& scale) {
    ++lookups;
    const RevisionKey key{pointsRevision, scale};
    Entry* e = nullptr;
    for (const auto& [k, entry] : recent) {
        if (entry && k == key) {
            e = entry;
            break;
        }
    }
    if (!e) {
        if (auto it = byRevision.find(key); it != byRevision.end()) {
            e = it->second;
        } else {
            e = &Find(points, scale);
            // Find may have swept: the memo is valid from here on.
            byRevision.emplace(key, e);
        }
        // The slots are overwritten in turn: the fifth key stored replaces the first.
        recent[nextRecent++ % kRecent] = {key, e};
    }
    e->lastUse = lookups;
    return e->hull;
}

ShapeLibrary::Entry& ShapeLibrary::Find(const std::vector<glm::vec3>& points,
                                        const glm::vec3& scale) {
    const uint64_t key = HashScaled(points, scale);
    std::vector<std::unique_ptr<Entry>>& bucket = hulls[key];
    for (auto& e : bucket) {
        if (SameScaled(e->scaledPoints, points, scale))
            return *e;
    }

    std::vector<glm::vec3> scaled(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        scaled[i] = points[i] * scale;
    auto made = std::make_shared<HullShapes>();
    // Points with a NaN or infinity never reach the hull computer, but still get an entry with
    // both hulls null, so the same input is found next time.
    const bool finite = std::all_of(scaled.begin(), scaled.end(), [](const glm::vec3& p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    });
    if (!scaled.empty() && finite) {
        btConvexHullComputer exact;
        exact.compute(&scaled[0].x, sizeof(glm::vec3), static_cast<int>(scaled.size()), 0, 0);
        made->exact =
            exact.vertices.size() > 0 ? HullShape(exact.vertices, 0.0f) : RawHullShape(scaled);
        if (SpansVolume(exact.vertices)) {
            btConvexHullComputer shrunk;
            // Returns the shrink actually applied, limited to a quarter of the hull's inner
            // radius, or a negative value when nothing is left. Using it as the margin brings the
            // rounded shape back out to the original faces; a cube of half size 0.1 shrinks by
            // 0.025.
            btScalar margin =
                shrunk.compute(&scaled[0].x, sizeof(glm::vec3), static_cast<int>(scaled.size()),
                               kMargin, kMarginShare);
            if (margin >= 0 && shrunk.vertices.size() >= 4) {
                made->collision = HullShape(shrunk.vertices, margin);
            } else {
                made->collision = HullShape(exact.vertices, 0.0f);
            }
        }
    }

    // Swept before the new entry joins, so the one returned is never among those swept.
    if (++buildsSinceSweep >= kBuildsPerSweep)
        SweepUnused();
    // Looked up again because the sweep erases empty buckets, including the one this miss created
    // above, which would leave the earlier reference dangling.
    std::vector<std::unique_ptr<Entry>>& home = hulls[key];
    // Each entry has its own heap allocation, so pointers to it in the revision caches survive the
    // bucket's growth.
    home.push_back(std::make_unique<Entry>(Entry{std::move(scaled), made, lookups}));
    return *home.back();
}

size_t ShapeLibrary::HullCount() const {
    size_t n = 0;
    for (const auto& [key, bucket] : hulls)
        n += bucket.size();
    return n;
}

void ShapeLibrary::SweepUnused() {
    buildsSinceSweep = 0;
    byRevision.clear();
    recent.fill({});
    auto unused = [this](const std::unique_ptr<Entry>& e) {
        // A use count of 1 means the library is the sole holder. An entry last used at lookup 100
        // can go from lookup 16485 on.
        return e->hull.use_count() == 1 && lookups - e->lastUse > kKeepLookups;
    };
    for (auto it = hulls.begin(); it != hulls.end();) {
        auto& bucket = it->second;
        bucket.erase(std::remove_if(bucket.begin(), bucket.end(), unused), bucket.end());
        it = bucket.empty() ? hulls.erase(it) : std::next(it);
    }
}

}  // namespace engine::physics_detail
