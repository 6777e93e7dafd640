#pragma once
// Internal: the physics world's record of each registered collider and rigid body, and of
// each group of static colliders. A collider's or body's record lives from the component's
// OnEnable to its OnDisable and owns the Bullet objects made for it; every Bullet collision
// object points back at its record through its user pointer.

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ShapeLibrary.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <vector>

namespace engine {
class Rigidbody;
class SceneObject;
}  // namespace engine

namespace engine::physics_detail {

struct BodyProxy;
struct StaticGroup;

// What the broadphase filter and the trigger queries need to know about a collision object.
struct WorldEntry {
    enum class Kind : uint8_t { Collider, Body, Group };
    explicit WorldEntry(Kind k) : kind(k) {}
    Kind kind;
    int layer = 0;
    bool trigger = false;  // collider: reports overlaps, never pushes
    bool dynamic = false;  // body: moved by the solver (not kinematic)
    bool empty = false;    // body: no solid collider, touches nothing
};

// The record behind a collision object of the world (its user pointer).
inline WorldEntry* EntryOf(const btCollisionObject* object) {
    return static_cast<WorldEntry*>(object->getUserPointer());
}

struct ColliderProxy : WorldEntry {
    ColliderProxy() : WorldEntry(Kind::Collider) {}

    Collider* collider = nullptr;  // valid while registered
    SceneObject* owner = nullptr;
    const Transform* transform = nullptr;  // the owner's
    uint64_t serial = 0;  // the collider's object serial: creation order, never reused
    size_t index = 0;     // position in the world's collider list

    // What the Bullet state was built from.
    bool built = false;
    ColliderGeometry geometry;
    glm::vec3 center{0};
    ColliderShape shape;

    // The collider's frame when last computed. A grouped collider skips the computation
    // while only its ancestors move (its local pose below the same parent stays put).
    uint64_t seenVersion = 0;
    glm::vec3 origin{0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1};
    const Transform* parent = nullptr;  // at the last frame computation, for placing only
    glm::vec3 localPosition{0};
    glm::quat localRotation{1, 0, 0, 0};
    glm::vec3 localScale{1};
    bool frameDirty = true;  // recompute the frame even if the local pose is the same
    // Set instead of `origin` and `rotation` for a piece placed from its local pose in its
    // parent's group (see PhysicsWorldImpl::RefreshFrameInGroup): its pose in the group's
    // frame.
    bool inGroupPose = false;
    glm::vec3 inGroupPosition{0};
    glm::quat inGroupRotation{1, 0, 0, 0};

    BodyProxy* ownerBody = nullptr;  // the registered body of the same object, if any
    BodyProxy* body = nullptr;       // the body whose compound holds this collider's shape
    StaticGroup* group = nullptr;    // or the static group whose compound holds it
    std::unique_ptr<btCollisionObject> object;  // its own collision object otherwise
    // `object` takes part: a solid's is in the Bullet world, a trigger's in the world's
    // trigger list (never in Bullet's: nothing pairs with a trigger there).
    bool inWorld = false;
    // A placed trigger's world bounds (of its shape at `object`'s transform) and its position
    // in the trigger list.
    btVector3 boundsMin{0, 0, 0};
    btVector3 boundsMax{0, 0, 0};
    size_t triggerIndex = 0;
    bool attachDirty = true;                    // must be (re)placed at the next sync
    bool reportedNoShape = false;
    bool reportedLayer = false;
};

struct BodyProxy : WorldEntry {
    BodyProxy() : WorldEntry(Kind::Body) {}

    Rigidbody* rigidbody = nullptr;  // valid while registered
    SceneObject* owner = nullptr;
    size_t index = 0;

    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    bool inWorld = false;
    // Compound children in compound order: solid colliders of the same object.
    std::vector<ColliderProxy*> children;
    bool rebuild = true;  // compound, mass or kind must be rebuilt at the next sync

    // What the Bullet body was built from.
    float mass = 1;
    bool kinematic = false;
    bool gravity = true;
    glm::vec3 centerOfMass{0};
    glm::vec3 scale{1};
    // The world pose the last write-back left on the transform.
    bool written = false;
    glm::vec3 writtenPosition{0};
    glm::quat writtenRotation{1, 0, 0, 0};
    glm::vec3 syncedVelocity{0};
    glm::vec3 syncedAngularVelocity{0};
    uint64_t seenVersion = 0;
    bool reportedMass = false;
    bool reportedLayer = false;
};

// A group's compound, emptied in one go when the group goes and its storage is kept for the
// next group. Taking the children off never looks at their shapes (a dropped group's may be
// gone already).
class GroupCompound : public btCompoundShape {
public:
    GroupCompound(bool tree, int capacity) : btCompoundShape(tree, capacity) {}
    void RemoveAllChildren() {
        m_children.resizeNoInitialize(0);  // keeps the capacity
        if (m_dynamicAabbTree)
            m_dynamicAabbTree->clear();
        ++m_updateRevision;
        recalculateLocalAabb();  // empty bounds: the next children's adds extend them
    }
};

// The solid static colliders below one parent on one layer (the pieces of a platform) as one
// compound collision object at the parent's frame. Turning the tower moves one object per
// platform instead of one per piece, and pieces never pair with each other in the broadphase.
struct StaticGroup : WorldEntry {
    StaticGroup() : WorldEntry(Kind::Group) {}

    Ref<Transform> parent;
    uint64_t parentSerial = 0;
    std::unique_ptr<GroupCompound> compound;
    int capacity = 0;  // children the compound's storage was made for
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
    std::vector<ColliderProxy*> children;  // compound order
    size_t index = 0;                      // in the world's group list

    // The parent's frame at `seenVersion` (scale not applied: children carry it).
    uint64_t seenVersion = 0;
    glm::vec3 origin{0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1};
    bool boundsDirty = true;  // the broadphase bounds must be refreshed
    // The compound's own bounds must be recomputed first: a child left or moved. A child
    // added extends them itself (btCompoundShape::addChildShape), so a group that only grew
    // has final bounds already; it still needs its broadphase bounds refreshed.
    bool childrenDirty = false;
    // Out of the world for good: its parent is being destroyed. Its compound and `children`
    // stay as they were (nothing looks at them again), and the group goes when the last of
    // its `stillRegistered` colliders leaves.
    bool dropped = false;
    size_t stillRegistered = 0;
};

}  // namespace engine::physics_detail
