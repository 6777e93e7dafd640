// PhysicsWorldImpl: the point of a collider nearest to a world point, analytic for the
// primitives and by GJK on the exact hull for convex meshes.

#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/WorldFrame.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>

namespace engine::physics_detail {

// Turns the point into the shape's own frame, finds the nearest point there and turns it back. The
// geometry already includes the scale, so the frame change is only a rotation and an offset and
// keeps distances. An inside point is returned as passed in, free of rounding from the round trip.
glm::vec3 PhysicsWorldImpl::ClosestPoint(const Collider& collider, const glm::vec3& point) {
    const Frame f = FrameOf(collider.GetTransform(), collider.center);
    const ColliderGeometry g = collider.Geometry(f.scale);
    const glm::vec3 local = glm::inverse(f.rotation) * (point - f.origin);
    glm::vec3 nearest{0};
    switch (g.kind) {
        case ColliderGeometry::Kind::Sphere: {
            const float d = glm::length(local);
            if (d <= g.radius)
                return point;
            // A local point (0, 3, 4) has d = 5; with radius 2 it becomes (0, 1.2, 1.6).
            nearest = local * (g.radius / d);
            break;
        }
        case ColliderGeometry::Kind::Box: {
            // Half extents of 1 turn (3, 0.5, 0) into (1, 0.5, 0); a point that clamping leaves
            // unchanged is inside.
            nearest = glm::clamp(local, -g.halfExtents, g.halfExtents);
            if (nearest == local)
                return point;
            break;
        }
        case ColliderGeometry::Kind::Capsule: {
            const int axis = static_cast<int>(g.axis);
            glm::vec3 onSegment{0};
            // The nearest point on the segment between the cap centres; the rest is the sphere
            // case around it.
            onSegment[axis] = std::clamp(local[axis], -g.halfHeight, g.halfHeight);
            const glm::vec3 away = local - onSegment;
            const float d = glm::length(away);
            if (d <= g.radius)
                return point;
            nearest = onSegment + away * (g.radius / d);
            break;
        }
        case ColliderGeometry::Kind::ConvexHull: {
            if (!g.points)
                return point;
            const ColliderProxy* p = collider.proxy;
            // The registered hull serves only while it matches the current geometry. A disabled
            // collider, or one whose points or scale changed since it was built, asks `shapes`
            // instead.
            std::shared_ptr<const HullShapes> hull =
                p && p->built && p->geometry == g && p->shape.hull
                    ? p->shape.hull
                    : shapes.Hull(*g.points, g.scale);
            if (!hull->exact)
                return point;
            btGjkEpaSolver2::sResults result;
            // The margin 0 makes the query sphere a bare point, and the identity transform fits
            // because `local` is already in the hull's frame. The negated test below also catches
            // a NaN distance.
            const btScalar d = btGjkEpaSolver2::SignedDistance(ToBt(local), 0, hull->exact.get(),
                                                               btTransform::getIdentity(), result);
            // Inside, on the surface (GJK gives up on touching shapes) or failed: the point.
            if (!(d > 0) || d >= SIMD_INFINITY)
                return point;
            // The first witness lies on the hull, the second on the query point's side.
            nearest = ToGlm(result.witnesses[0]);
            if (!Finite(nearest))
                return point;
            break;
        }
    }
    return f.origin + f.rotation * nearest;
}

}  // namespace engine::physics_detail
