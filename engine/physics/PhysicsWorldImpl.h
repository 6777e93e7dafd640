#pragma once
// Internal: the Bullet world behind PhysicsWorld and the mirror of the scene in it.
//
// Colliders and bodies register on enable and unregister on disable; their Bullet objects
// are created at the next step's sync and destroyed at once on unregistering. Where a
// collider's shape goes:
//  - a solid collider on an object with a registered Rigidbody: a child of the body's compound;
//  - another solid collider with a parent: a child of the static group of that parent and
//    layer (one compound object at the parent's frame);
//  - any other collider (triggers, static solids at the root): a collision object of its own.
// Only solids' objects enter the Bullet world. Triggers push nothing and pair with nothing
// there; each step a closest-point test of each trigger against the objects its bounds
// overlap finds what it touches: the solids through the broadphase, the other triggers
// through the trigger list's bounds.

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ShapeLibrary.h"
#include "engine/physics/TriggerContacts.h"
#include "engine/physics/TriggerTracker.h"
#include "engine/physics/WorldEntries.h"

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace engine::physics_detail {

class PhysicsWorldImpl;

// Broadphase pairs for the solver: solid against solid, one of them a dynamic body with a
// shape, on layers that meet.
struct PairFilter : btOverlapFilterCallback {
    const PhysicsWorldImpl* world = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                 btBroadphaseProxy* proxy1) const override;
};

class PhysicsWorldImpl {
public:
    explicit PhysicsWorldImpl(const glm::vec3& gravity);
    ~PhysicsWorldImpl();
    PhysicsWorldImpl(const PhysicsWorldImpl&) = delete;
    PhysicsWorldImpl& operator=(const PhysicsWorldImpl&) = delete;

    void Register(PhysicsWorld& owner, Collider& collider);
    void Unregister(Collider& collider);
    void Register(PhysicsWorld& owner, Rigidbody& rigidbody);
    void Unregister(Rigidbody& rigidbody);

    void Step(float dt);

    void SetGravity(const glm::vec3& g);
    glm::vec3 Gravity() const { return gravity; }
    void SetLayersMeet(int a, int b, bool meet);
    bool LayersMeet(int a, int b) const { return (layerMasks[a] >> b) & 1u; }

    glm::vec3 ClosestPoint(const Collider& collider, const glm::vec3& worldPoint);

    // Rigidbody operations on a registered body.
    void StopMotion(BodyProxy& b, bool sleep);
    void WakeUp(BodyProxy& b);
    bool IsSleeping(const BodyProxy& b) const;

    size_t ColliderCount() const { return colliders.size() - colliderGaps; }
    size_t BodyCount() const { return bodies.size(); }

private:
    friend struct TriggerQuery;

    void SyncGroupFrame(StaticGroup& g);
    void FinishGroup(StaticGroup& g);
    StaticGroup& GroupFor(const Transform& parent, int layer);
    void RemoveFromGroup(ColliderProxy& p);
    void RefreshFrame(ColliderProxy& p);
    // The same for a solid static piece whose parent's group was the last one found and has
    // a unit scale: its pose in the group's frame is its local pose, and the world frame is
    // not computed. False, with nothing changed, when the piece is not such a one.
    bool RefreshFrameInGroup(ColliderProxy& p);
    void SyncCollider(ColliderProxy& p);
    void SyncBody(BodyProxy& b);
    void WriteBack(BodyProxy& b);
    void UpdateStandalonePose(ColliderProxy& p);
    void PlaceTrigger(ColliderProxy& p);
    void RemoveTrigger(ColliderProxy& p);
    // Puts the collider into the world (alone, in its parent's static group or in its body).
    // `frameFresh`: the caller has just refreshed the collider's frame from its transform.
    // Only the step's sync pass attaches, each collider once: what enters the world waits in
    // `entering` (marked in the world already) until AddEntering adds it all, after the
    // groups' bounds are final and before anything is tested against the world.
    void Attach(ColliderProxy& p, bool frameFresh);
    void AddEntering();
    void Detach(ColliderProxy& p);
    void TakeOutOfWorld(BodyProxy& b);
    void RebuildBody(BodyProxy& b);
    void FindTriggerPairs();
    // The closest-point test of one trigger against one object, its hits into `triggers`.
    void TestTrigger(ColliderProxy& trigger, btCollisionObject& other);
    // Every pair of triggers on different objects whose bounds overlap and whose layers meet,
    // into `triggerPairs`.
    void FindTriggerOverlaps();
    void DeliverTriggerEnters(const std::vector<TriggerPair>& entered);
    int CheckedLayer(int layer, bool& reported, const SceneObject& owner, const char* what);
    // A cleared collider record, from those left (cleared) by unregistered colliders when
    // there are.
    std::unique_ptr<ColliderProxy> SpareCollider();
    // Closes the gaps unregistered colliders left in the collider list, keeping its order.
    void CloseColliderGaps();
    // A cleared group record whose compound holds `capacity` children without growing, from
    // those left by groups that went when one fits; and the way back for a group that went.
    std::unique_ptr<StaticGroup> SpareGroup(int capacity, bool tree);
    void KeepSpareGroup(std::unique_ptr<StaticGroup> g);
    struct SpareCompound;
    static bool SpareBefore(const SpareCompound& s, std::pair<bool, int> kind);
    using GroupKey = std::pair<uint64_t, int>;  // (parent serial, layer)
    static bool KeyBefore(const std::pair<GroupKey, StaticGroup*>& entry, const GroupKey& key);
    void ForgetGroupKey(const StaticGroup& g);

    // Declared in construction order; the Bullet world goes before what it uses.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    PairFilter filter;

    ShapeLibrary shapes;
    TriggerTracker triggers;
    // Destroyed before the world's objects and the dispatcher that made its algorithms.
    TriggerContacts triggerContacts{dispatcher};
    std::vector<btCollisionObject*> candidates;  // reused by FindTriggerPairs
    std::vector<ColliderProxy*> placedTriggers;  // the triggers taking part (their `triggerIndex`)
    struct TriggerSpan {
        btScalar lo, hi;  // the bounds along the sweep axis
        ColliderProxy* trigger;
    };
    std::vector<TriggerSpan> triggerSpans;  // reused by FindTriggerOverlaps
    std::vector<std::pair<ColliderProxy*, ColliderProxy*>> triggerPairs;  // and its result
    struct Entering {
        btCollisionObject* object;
        btVector3 center;  // of its world bounds
    };
    std::vector<btCollisionObject*> entering;  // attached in this sync pass, not yet added
    std::vector<Entering> enteringOrder;       // reused by AddEntering
    std::vector<std::pair<size_t, size_t>> enteringRanges;
    uint64_t triggerStep = 0;
    // In registration order. A collider leaving before the end leaves a gap (null), closed
    // at the next step: a level's colliders leave by the hundred, and moving the last one
    // into each gap would touch a record per departure.
    std::vector<std::unique_ptr<ColliderProxy>> colliders;
    size_t colliderGaps = 0;
    // Records of colliders that left, kept for the next ones: a level load unregisters and
    // registers a thousand colliders.
    std::vector<std::unique_ptr<ColliderProxy>> spareColliders;
    std::vector<std::unique_ptr<BodyProxy>> bodies;
    std::vector<std::unique_ptr<StaticGroup>> groups;
    // Records of groups that went, with their compounds' storage: a level load replaces some
    // thirty platforms' groups, and the old ones' storage serves the new ones.
    struct SpareCompound {
        std::unique_ptr<StaticGroup> group;
        int capacity;
        bool tree;
    };
    static constexpr size_t kSpareGroups = 256;
    // Ordered by kind of compound, then by capacity: the tightest fit is a binary search away.
    std::vector<SpareCompound> spareGroups;
    // The groups by (parent serial, layer), in key order. A level's new parents come with
    // rising serials, so its groups join at the end, and the map allocates nothing once it
    // has held a level's worth.
    std::vector<std::pair<GroupKey, StaticGroup*>> groupsByKey;
    StaticGroup* lastGroup = nullptr;  // the group GroupFor gave last, while it exists
    std::array<uint32_t, PhysicsWorld::kLayerCount> layerMasks;
    glm::vec3 gravity;
    std::vector<Ref<Component>> receivers;  // reused by trigger delivery
};

}  // namespace engine::physics_detail
