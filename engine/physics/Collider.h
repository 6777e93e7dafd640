#pragma once
// Base of the collider components. A collider gives its scene object a shape in the physics
// world: solid colliders block rigid bodies, triggers report overlaps through
// `Component::OnTriggerEnter` on the components of both objects. The shape sits at `center`
// (a point of the object's local frame), turned with the object's world rotation and sized by
// its lossy scale. The object's `layer` (0..31) and the world's layer matrix decide which
// pairs meet. A collider takes part while it is enabled and its object is active in
// hierarchy; the physics world picks up changes of the fields and of the transform at its
// next step.

#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
class PhysicsWorldImpl;
struct ColliderProxy;
struct HullMemo;
}  // namespace physics_detail

enum class Axis { X = 0, Y = 1, Z = 2 };

// The shape of a collider in its own frame (origin at the transformed centre, axes along the
// object's world rotation) after the object's scale. World units.
struct ColliderGeometry {
    enum class Kind { Sphere, Box, Capsule, ConvexHull };
    Kind kind = Kind::Sphere;
    float radius = 0;          // sphere, capsule
    glm::vec3 halfExtents{0};  // box
    float halfHeight = 0;      // capsule: half the distance between the two cap centres
    Axis axis = Axis::Y;       // capsule
    // Convex hull: the collider's local points (unscaled) and the scale applied to them per
    // axis. The revision changes whenever the points are replaced.
    const std::vector<glm::vec3>* points = nullptr;
    uint64_t pointsRevision = 0;
    glm::vec3 scale{1};
    // Where the physics world keeps the hull it last made of these points, for every collider
    // that shares them (a mesh collider and its copies); may be null.
    physics_detail::HullMemo* hullMemo = nullptr;

    bool operator==(const ColliderGeometry&) const = default;
};

class Collider : public Component {
public:
    Collider() = default;
    // A copy carries the configured fields, never the world's state of the original.
    Collider(const Collider& other);
    ~Collider() override;

    glm::vec3 center{0};  // local point of the object's frame
    bool isTrigger = false;

    // The enabled Rigidbody on the same object that this collider moves with, or null.
    Rigidbody* AttachedRigidbody() const;
    // The point of this collider nearest to `worldPoint`, or `worldPoint` itself when it lies
    // inside. Works on disabled colliders too (the shape at the transform's current pose).
    glm::vec3 ClosestPoint(const glm::vec3& worldPoint) const;

    // The shape for the object's lossy scale.
    virtual ColliderGeometry Geometry(const glm::vec3& lossyScale) const = 0;

    void OnEnable() final;
    void OnDisable() final;

private:
    friend class physics_detail::PhysicsWorldImpl;
    PhysicsWorld* world = nullptr;                   // set while registered
    physics_detail::ColliderProxy* proxy = nullptr;  // owned by the world's state
};

}  // namespace engine
