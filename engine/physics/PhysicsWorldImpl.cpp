// The physics world's Bullet side: construction, registration of colliders and bodies, the
// step in its order, and world settings. The rest of PhysicsWorldImpl lives beside it:
// PhysicsWorldSync.cpp (colliders and bodies into the world and back), PhysicsWorldGroups.cpp
// (static groups), PhysicsWorldTriggers.cpp (trigger queries and delivery) and
// PhysicsWorldClosestPoint.cpp.

#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Rigidbody.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>

namespace engine::physics_detail {
namespace {

// Bullet's heap goes through the process's C allocator, like every other library's: whatever
// accounts for the process's allocations (the benchmarks' counter, a heap profiler) sees
// Bullet's too, and nothing depends on how Bullet was built.
void* BulletAllocate(size_t size) {
    return std::malloc(size);
}
void BulletFree(void* p) {
    std::free(p);
}

void UseProcessAllocatorForBullet() {
    static std::once_flag once;
    std::call_once(once, [] { btAlignedAllocSetCustom(&BulletAllocate, &BulletFree); });
}

// Below these speeds for two seconds a body falls asleep (world units/s, rad/s).
constexpr float kSleepLinearSpeed = 0.1f;
constexpr float kSleepAngularSpeed = 0.1f;

bool Moves(const WorldEntry& e) {
    return e.kind == WorldEntry::Kind::Body && e.dynamic && !e.empty;
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                         btBroadphaseProxy* proxy1) const {
    const WorldEntry* a = EntryOf(static_cast<btCollisionObject*>(proxy0->m_clientObject));
    const WorldEntry* b = EntryOf(static_cast<btCollisionObject*>(proxy1->m_clientObject));
    if (!a || !b || a->trigger || b->trigger)
        return false;
    if (a->empty || b->empty)
        return false;
    if (!Moves(*a) && !Moves(*b))
        return false;
    return world->LayersMeet(a->layer, b->layer);
}

PhysicsWorldImpl::PhysicsWorldImpl(const glm::vec3& g)
    : configuration((UseProcessAllocatorForBullet(), btDefaultCollisionConstructionInfo())),
      dispatcher(&configuration),
      world(&dispatcher, &broadphase, &solver, &configuration),
      gravity(g) {
    filter.world = this;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    // Static colliders are asleep for Bullet and their bounds are refreshed here when they
    // move, so a tower of hundreds of pieces costs nothing while it stands still.
    world.setForceUpdateAllAabbs(false);
    // Proxies that moved are paired in one tree-against-tree pass per step instead of one
    // tree query per moved proxy.
    broadphase.m_deferedcollide = true;
    world.setGravity(ToBt(g));
    layerMasks.fill(~0u);
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
    // Components unregister in OnDisable, before the engine drops its services; whatever is
    // left leaves the Bullet world before it goes.
    for (size_t i = colliders.size(); i-- > 0;) {
        if (i < colliders.size() && colliders[i])
            Unregister(*colliders[i]->collider);
    }
    while (!bodies.empty())
        Unregister(*bodies.back()->rigidbody);
}

// ---- registration ----

void PhysicsWorldImpl::Register(PhysicsWorld& owner, Collider& c) {
    if (c.proxy)
        return;
    std::unique_ptr<ColliderProxy> p = SpareCollider();
    p->collider = &c;
    p->owner = &c.Owner();
    p->transform = &c.GetTransform();
    p->serial = c.Serial();
    p->index = colliders.size();
    // The object's registered body: among the few bodies when there are fewer of them than
    // components on the object (a level load registers a thousand pieces and has one body).
    if (bodies.size() < p->owner->ComponentCount()) {
        for (const auto& b : bodies) {
            if (b->owner == p->owner)
                p->ownerBody = b.get();
        }
    } else {
        for (size_t i = 0; i < p->owner->ComponentCount(); ++i) {
            auto* rb = ComponentCast<Rigidbody>(&p->owner->GetComponentAt(i));
            if (rb && rb->proxy)
                p->ownerBody = rb->proxy;
        }
    }
    c.world = &owner;
    c.proxy = p.get();
    colliders.push_back(std::move(p));
}

void PhysicsWorldImpl::Unregister(Collider& c) {
    ColliderProxy* p = c.proxy;
    if (!p)
        return;
    Detach(*p);
    triggers.Forget(p->serial);
    c.proxy = nullptr;
    c.world = nullptr;
    const size_t i = p->index;
    std::unique_ptr<ColliderProxy> gone = std::move(colliders[i]);
    if (i + 1 == colliders.size()) {
        colliders.pop_back();
    } else {
        ++colliderGaps;  // closed at the next step
    }
    // Cleared while it is at hand: a fresh record around the collision object of the last one
    // (out of the world, its user pointer already this record, given the next shape before it
    // enters again). Its shape goes now: a hull nobody else holds may be swept.
    std::unique_ptr<btCollisionObject> object = std::move(gone->object);
    std::destroy_at(gone.get());
    std::construct_at(gone.get());
    gone->object = std::move(object);
    spareColliders.push_back(std::move(gone));
}

std::unique_ptr<ColliderProxy> PhysicsWorldImpl::SpareCollider() {
    if (spareColliders.empty())
        return std::make_unique<ColliderProxy>();
    std::unique_ptr<ColliderProxy> p = std::move(spareColliders.back());
    spareColliders.pop_back();
    return p;
}

void PhysicsWorldImpl::Register(PhysicsWorld& owner, Rigidbody& rb) {
    if (rb.proxy)
        return;
    SceneObject& object = rb.Owner();
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        auto* other = ComponentCast<Rigidbody>(&object.GetComponentAt(i));
        if (other && other != &rb && other->proxy) {
            Log::Errorf(
                "Rigidbody on '{}': the object already has an enabled body; this one is "
                "ignored",
                object.name);
            return;
        }
    }
    auto b = std::make_unique<BodyProxy>();
    b->rigidbody = &rb;
    b->owner = &object;
    b->index = bodies.size();
    b->compound = std::unique_ptr<btCompoundShape>(new btCompoundShape());
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b->compound.get(),
                                                  btVector3(1, 1, 1));
    b->body = std::unique_ptr<btRigidBody>(new btRigidBody(info));
    b->body->setUserPointer(static_cast<WorldEntry*>(b.get()));
    b->body->setSleepingThresholds(kSleepLinearSpeed, kSleepAngularSpeed);
    // Own gravity per body, and no gyroscopic torque: a free body keeps its angular velocity.
    b->body->setFlags(BT_DISABLE_WORLD_GRAVITY);
    const float never = std::numeric_limits<float>::quiet_NaN();
    b->syncedVelocity = b->syncedAngularVelocity = glm::vec3(never);  // pushed at the first sync
    // Every component of the object, those waiting for their destruction included.
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        auto* c = ComponentCast<Collider>(&object.GetComponentAt(i));
        if (c && c->proxy) {
            c->proxy->ownerBody = b.get();
            c->proxy->attachDirty = true;
        }
    }
    rb.world = &owner;
    rb.proxy = b.get();
    bodies.push_back(std::move(b));
}

void PhysicsWorldImpl::Unregister(Rigidbody& rb) {
    BodyProxy* b = rb.proxy;
    if (!b)
        return;
    TakeOutOfWorld(*b);
    for (ColliderProxy* c : b->children) {
        c->body = nullptr;
        c->attachDirty = true;
    }
    b->children.clear();
    SceneObject& object = *b->owner;
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        auto* c = ComponentCast<Collider>(&object.GetComponentAt(i));
        if (c && c->proxy && c->proxy->ownerBody == b) {
            c->proxy->ownerBody = nullptr;
            c->proxy->attachDirty = true;
        }
    }
    rb.proxy = nullptr;
    rb.world = nullptr;
    const size_t i = b->index;
    if (i + 1 != bodies.size()) {
        bodies[i] = std::move(bodies.back());
        bodies[i]->index = i;
    }
    bodies.pop_back();
}

// ---- the step ----

void PhysicsWorldImpl::CloseColliderGaps() {
    size_t n = 0;
    for (size_t i = 0; i < colliders.size(); ++i) {
        if (!colliders[i])
            continue;
        if (i != n) {
            colliders[n] = std::move(colliders[i]);
            colliders[n]->index = n;
        }
        ++n;
    }
    colliders.resize(n);
    colliderGaps = 0;
}

void PhysicsWorldImpl::Step(float dt) {
    if (colliderGaps > 0)
        CloseColliderGaps();
    for (auto& g : groups)
        SyncGroupFrame(*g);
    for (auto& p : colliders)
        SyncCollider(*p);
    for (auto& g : groups)
        FinishGroup(*g);
    AddEntering();
    for (auto& b : bodies)
        SyncBody(*b);

    world.stepSimulation(dt, 0, dt);  // no substeps: exactly one step of dt

    for (auto& b : bodies)
        WriteBack(*b);
    // What the bodies just written back carry (triggers on a body, colliders of child
    // objects) follows before anything is tested against it.
    for (auto& g : groups) {
        SyncGroupFrame(*g);
        FinishGroup(*g);
    }
    for (auto& p : colliders) {
        if (!p->inWorld)
            continue;
        const Transform& t = *p->transform;
        if (t.WorldVersion() == p->seenVersion)
            continue;
        RefreshFrame(*p);
        UpdateStandalonePose(*p);
    }
    triggers.BeginStep();
    if (!placedTriggers.empty()) {
        // Bullet refreshed the bounds before moving the bodies; contact tests need them now.
        for (auto& b : bodies) {
            if (b->inWorld && !b->empty && b->dynamic && b->body->isActive()) {
                world.updateSingleAabb(b->body.get());
            }
        }
        FindTriggerPairs();
    }
    DeliverTriggerEnters(triggers.EndStep());
}

// ---- settings and queries ----

void PhysicsWorldImpl::SetGravity(const glm::vec3& g) {
    gravity = g;
    world.setGravity(ToBt(g));
    for (auto& b : bodies) {
        if (!b->inWorld || b->kinematic || !b->gravity)
            continue;
        b->body->setGravity(ToBt(g));
        b->body->activate(true);
    }
}

void PhysicsWorldImpl::SetLayersMeet(int a, int b, bool meet) {
    if (meet) {
        layerMasks[a] |= 1u << b;
        layerMasks[b] |= 1u << a;
    } else {
        layerMasks[a] &= ~(1u << b);
        layerMasks[b] &= ~(1u << a);
    }
    // Broadphase pairs are filtered when they form: objects on these layers re-enter the
    // world at the next step so their pairs form again under the new matrix.
    for (auto& p : colliders) {
        if (p && (p->layer == a || p->layer == b))
            p->attachDirty = true;
    }
    for (auto& body : bodies) {
        if (body->layer == a || body->layer == b)
            body->rebuild = true;
    }
}

}  // namespace engine::physics_detail
