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

uint64_t HashPoints(const std::vector<glm::vec3>& points) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    const auto* bytes = reinterpret_cast<const unsigned char*>(points.data());
    const size_t n = points.size() * sizeof(glm::vec3);
    for (size_t i = 0; i < n; ++i) {
        h ^= bytes[i];
        h *= 1099511628211ull;
    }
    return h;
}

bool SamePoints(const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(glm::vec3)) == 0);
}

// True when the points have some thickness in every direction.
bool SpansVolume(const btAlignedObjectArray<btVector3>& v) {
    if (v.size() < 4)
        return false;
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
            box->setMargin(std::min(kMargin, kMarginShare * smallest));  // keeps the outer size
            shape.own = std::unique_ptr<btCollisionShape>(box);
            break;
        }
        case ColliderGeometry::Kind::Capsule:
            if (g.radius > 0) {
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
        case ColliderGeometry::Kind::ConvexHull:
            if (g.points)
                shape.hull = Hull(*g.points, g.scale);
            break;
    }
    return shape;
}

std::shared_ptr<const HullShapes> ShapeLibrary::Hull(const std::vector<glm::vec3>& points,
                                                     const glm::vec3& scale) {
    std::vector<glm::vec3> scaled(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        scaled[i] = points[i] * scale;
    const uint64_t key = HashPoints(scaled);
    std::vector<Entry>& bucket = hulls[key];
    for (Entry& e : bucket) {
        if (!SamePoints(e.scaledPoints, scaled))
            continue;
        if (auto alive = e.hull.lock())
            return alive;
    }

    auto made = std::make_shared<HullShapes>();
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

    bucket.erase(std::remove_if(bucket.begin(), bucket.end(),
                                [](const Entry& e) { return e.hull.expired(); }),
                 bucket.end());
    bucket.push_back({std::move(scaled), made});
    if (++buildsSinceSweep >= 256)
        SweepExpired();
    return made;
}

void ShapeLibrary::SweepExpired() {
    buildsSinceSweep = 0;
    for (auto it = hulls.begin(); it != hulls.end();) {
        auto& bucket = it->second;
        bucket.erase(std::remove_if(bucket.begin(), bucket.end(),
                                    [](const Entry& e) { return e.hull.expired(); }),
                     bucket.end());
        it = bucket.empty() ? hulls.erase(it) : std::next(it);
    }
}

}  // namespace engine::physics_detail
