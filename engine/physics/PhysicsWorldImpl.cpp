#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Rigidbody.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::physics_detail {
namespace {

// Below these speeds for two seconds a body falls asleep (world units/s, rad/s).
constexpr float kSleepLinearSpeed = 0.1f;
constexpr float kSleepAngularSpeed = 0.1f;
// Significant bits kept of a lossy scale: the rounding noise of a turning parent neither
// rebuilds shapes every step nor splits pieces that share one hull.
constexpr int kScaleBits = 17;

float RoundScale(float s) {
    if (s == 0 || !std::isfinite(s))
        return s;
    int exponent = 0;
    const float mantissa = std::frexp(s, &exponent);
    return std::ldexp(std::round(std::ldexp(mantissa, kScaleBits)), exponent - kScaleBits);
}

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A frame at a local point of a transform: world position, world rotation, lossy scale.
struct Frame {
    glm::vec3 origin{0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1};
};

Frame FrameOf(const Transform& t, const glm::vec3& localPoint) {
    const glm::mat4& m = t.LocalToWorld();
    Frame f;
    f.rotation = t.Rotation();
    f.origin = glm::vec3(m * glm::vec4(localPoint, 1.0f));
    const glm::mat3 r = glm::mat3_cast(f.rotation);
    for (int i = 0; i < 3; ++i)
        f.scale[i] = RoundScale(glm::dot(r[i], glm::vec3(m[i])));
    return f;
}

WorldEntry* EntryOf(const btCollisionObject* object) {
    return static_cast<WorldEntry*>(object->getUserPointer());
}

// A collider's pose in its group's frame.
btTransform InGroup(const ColliderProxy& p, const StaticGroup& g) {
    const glm::quat toGroup = glm::inverse(g.rotation);
    return ToBt(toGroup * (p.origin - g.origin), toGroup * p.rotation);
}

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

// Collects what overlaps one trigger: every collider in the world whose shape truly
// penetrates it (Bullet also reports near misses within its contact threshold).
struct TriggerQuery : btCollisionWorld::ContactResultCallback {
    TriggerQuery(PhysicsWorldImpl& w, ColliderProxy& t) : world(w), trigger(t) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const WorldEntry* e = EntryOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return e && !e->empty && world.LayersMeet(trigger.layer, e->layer);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0,
                             int /*partId0*/, int index0, const btCollisionObjectWrapper* wrap1,
                             int /*partId1*/, int index1) override {
        if (point.getDistance() >= 0)
            return 0;
        const bool triggerFirst = wrap0->getCollisionObject() == trigger.object.get();
        const btCollisionObject* other =
            triggerFirst ? wrap1->getCollisionObject() : wrap0->getCollisionObject();
        const int childIndex = triggerFirst ? index1 : index0;
        WorldEntry* entry = EntryOf(other);
        if (!entry)
            return 0;
        ColliderProxy* hit = nullptr;
        const std::vector<ColliderProxy*>* children = nullptr;
        switch (entry->kind) {
            case WorldEntry::Kind::Collider:
                hit = static_cast<ColliderProxy*>(entry);
                break;
            case WorldEntry::Kind::Body:
                children = &static_cast<BodyProxy*>(entry)->children;
                break;
            case WorldEntry::Kind::Group:
                children = &static_cast<StaticGroup*>(entry)->children;
                break;
        }
        if (children && childIndex >= 0 && static_cast<size_t>(childIndex) < children->size()) {
            hit = (*children)[static_cast<size_t>(childIndex)];
        }
        if (!hit || hit->owner == trigger.owner)
            return 0;
        world.triggers.Add(*trigger.collider, trigger.serial, *hit->collider, hit->serial);
        return 0;
    }

    PhysicsWorldImpl& world;
    ColliderProxy& trigger;
};

PhysicsWorldImpl::PhysicsWorldImpl(const glm::vec3& g)
    : dispatcher(&configuration),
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
    while (!colliders.empty())
        Unregister(*colliders.back()->collider);
    while (!bodies.empty())
        Unregister(*bodies.back()->rigidbody);
}

// ---- registration ----

void PhysicsWorldImpl::Register(PhysicsWorld& owner, Collider& c) {
    if (c.proxy)
        return;
    auto p = std::make_unique<ColliderProxy>();
    p->collider = &c;
    p->owner = &c.Owner();
    p->transform = &c.GetTransform();
    p->serial = c.Serial();
    p->index = colliders.size();
    for (size_t i = 0; i < p->owner->ComponentCount(); ++i) {
        auto* rb = dynamic_cast<Rigidbody*>(&p->owner->GetComponentAt(i));
        if (rb && rb->proxy)
            p->ownerBody = rb->proxy;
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
    if (i + 1 != colliders.size()) {
        colliders[i] = std::move(colliders.back());
        colliders[i]->index = i;
    }
    colliders.pop_back();
}

void PhysicsWorldImpl::Register(PhysicsWorld& owner, Rigidbody& rb) {
    if (rb.proxy)
        return;
    SceneObject& object = rb.Owner();
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        auto* other = dynamic_cast<Rigidbody*>(&object.GetComponentAt(i));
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
        auto* c = dynamic_cast<Collider*>(&object.GetComponentAt(i));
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
        auto* c = dynamic_cast<Collider*>(&object.GetComponentAt(i));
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

// ---- placing colliders ----

void PhysicsWorldImpl::Detach(ColliderProxy& p) {
    if (p.body) {
        BodyProxy& b = *p.body;
        std::erase(b.children, &p);
        // The compound must never keep a shape its collider is about to drop.
        TakeOutOfWorld(b);
        p.body = nullptr;
    }
    if (p.group)
        RemoveFromGroup(p);
    if (p.inWorld) {
        world.removeCollisionObject(p.object.get());
        p.inWorld = false;
    }
    p.attachDirty = true;
}

void PhysicsWorldImpl::Attach(ColliderProxy& p) {
    p.attachDirty = false;
    if (!p.shape.Valid()) {
        if (!p.reportedNoShape) {
            Log::Errorf(
                "Collider on '{}': its shape is empty, flat or not finite; it touches nothing",
                p.owner->name);
            p.reportedNoShape = true;
        }
        return;
    }
    BodyProxy* b = p.trigger ? nullptr : p.ownerBody;
    if (b) {
        TakeOutOfWorld(*b);
        b->children.push_back(&p);
        p.body = b;
        return;
    }
    RefreshFrame(p);
    if (!p.trigger && p.parent) {
        StaticGroup& g = GroupFor(*p.parent, p.layer);
        g.compound->addChildShape(InGroup(p, g), p.shape.Get());
        g.children.push_back(&p);
        g.childrenDirty = true;
        p.group = &g;
        if (!g.inWorld) {
            g.object->setWorldTransform(ToBt(g.origin, g.rotation));
            world.addCollisionObject(g.object.get(), btBroadphaseProxy::AllFilter,
                                     btBroadphaseProxy::AllFilter);
            g.inWorld = true;
        }
        return;
    }
    if (!p.object) {
        p.object = std::unique_ptr<btCollisionObject>(new btCollisionObject());
        p.object->setUserPointer(static_cast<WorldEntry*>(&p));
    }
    p.object->setCollisionShape(p.shape.Get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (p.trigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    p.object->setCollisionFlags(flags);
    p.object->setWorldTransform(ToBt(p.origin, p.rotation));
    // Triggers stay awake for the contact tests; solid statics sleep (see the constructor).
    p.object->forceActivationState(p.trigger ? ACTIVE_TAG : ISLAND_SLEEPING);
    world.addCollisionObject(p.object.get(), btBroadphaseProxy::AllFilter,
                             btBroadphaseProxy::AllFilter);
    p.inWorld = true;
}

void PhysicsWorldImpl::UpdateStandalonePose(ColliderProxy& p) {
    p.object->setWorldTransform(ToBt(p.origin, p.rotation));
    world.updateSingleAabb(p.object.get());
}

int PhysicsWorldImpl::CheckedLayer(int layer, bool& reported, const SceneObject& owner,
                                   const char* what) {
    if (layer >= 0 && layer < PhysicsWorld::kLayerCount)
        return layer;
    if (!reported) {
        Log::Errorf("{} on '{}': layer {} is outside 0..31; using layer 0", what, owner.name,
                    layer);
        reported = true;
    }
    return 0;
}

void PhysicsWorldImpl::RefreshFrame(ColliderProxy& p) {
    const Transform& t = *p.transform;
    const Frame f = FrameOf(t, p.collider->center);
    p.origin = f.origin;
    p.rotation = f.rotation;
    p.scale = f.scale;
    p.center = p.collider->center;
    p.parent = t.Parent();
    p.localPosition = t.LocalPosition();
    p.localRotation = t.LocalRotation();
    p.localScale = t.LocalScale();
    p.seenVersion = t.WorldVersion();
    p.frameDirty = false;
}

void PhysicsWorldImpl::SyncCollider(ColliderProxy& p) {
    Collider& c = *p.collider;
    const Transform& t = *p.transform;
    const bool centerChanged = c.center != p.center;
    bool poseChanged = false;
    if (t.WorldVersion() != p.seenVersion || centerChanged || p.frameDirty) {
        // With the same local pose under the same parent only ancestors moved, and the
        // collider's group carries it.
        const bool carried = p.group && !centerChanged && !p.frameDirty && t.Parent() &&
                             t.Parent()->Serial() == p.group->parentSerial &&
                             t.LocalPosition() == p.localPosition &&
                             t.LocalRotation() == p.localRotation && t.LocalScale() == p.localScale;
        p.seenVersion = t.WorldVersion();
        if (!carried) {
            RefreshFrame(p);
            poseChanged = true;
        }
    }
    const ColliderGeometry geometry = c.Geometry(p.scale);
    const int layer = CheckedLayer(p.owner->layer, p.reportedLayer, *p.owner, "Collider");
    const bool newShape = !p.built || !(geometry == p.geometry);
    const bool regroup =
        poseChanged && p.group && (!t.Parent() || t.Parent()->Serial() != p.group->parentSerial);
    if (newShape || p.attachDirty || c.isTrigger != p.trigger || layer != p.layer || regroup ||
        (centerChanged && p.body)) {
        Detach(p);
        if (newShape) {
            p.shape = shapes.Build(geometry);
            p.geometry = geometry;
            p.built = true;
        }
        p.trigger = c.isTrigger;
        p.layer = layer;
        Attach(p);
        return;
    }
    if (!poseChanged)
        return;
    if (p.inWorld) {
        UpdateStandalonePose(p);
    } else if (p.group) {
        StaticGroup& g = *p.group;
        const auto i = std::find(g.children.begin(), g.children.end(), &p) - g.children.begin();
        g.compound->updateChildTransform(static_cast<int>(i), InGroup(p, g), false);
        g.childrenDirty = true;
    }
}

// ---- static groups ----

StaticGroup& PhysicsWorldImpl::GroupFor(const Transform& parent, int layer) {
    const std::pair<uint64_t, int> key(parent.Serial(), layer);
    if (auto it = groupsByKey.find(key); it != groupsByKey.end())
        return *it->second;
    auto g = std::make_unique<StaticGroup>();
    g->parent = Ref<Transform>(const_cast<Transform*>(&parent));
    g->parentSerial = parent.Serial();
    g->layer = layer;
    g->compound = std::unique_ptr<btCompoundShape>(new btCompoundShape());
    g->object = std::unique_ptr<btCollisionObject>(new btCollisionObject());
    g->object->setUserPointer(static_cast<WorldEntry*>(g.get()));
    g->object->setCollisionShape(g->compound.get());
    g->object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    g->object->forceActivationState(ISLAND_SLEEPING);
    const Frame f = FrameOf(parent, glm::vec3(0));
    g->origin = f.origin;
    g->rotation = f.rotation;
    g->scale = f.scale;
    g->seenVersion = parent.WorldVersion();
    g->index = groups.size();
    StaticGroup& made = *g;
    groupsByKey.emplace(key, g.get());
    groups.push_back(std::move(g));
    return made;
}

void PhysicsWorldImpl::RemoveFromGroup(ColliderProxy& p) {
    StaticGroup& g = *p.group;
    p.group = nullptr;
    const auto i = static_cast<size_t>(std::find(g.children.begin(), g.children.end(), &p) -
                                       g.children.begin());
    // Bullet moves the last child into the gap; the list mirrors it.
    g.compound->removeChildShapeByIndex(static_cast<int>(i));
    g.children[i] = g.children.back();
    g.children.pop_back();
    g.childrenDirty = true;
    if (!g.children.empty())
        return;
    if (g.inWorld)
        world.removeCollisionObject(g.object.get());
    groupsByKey.erase({g.parentSerial, g.layer});
    const size_t at = g.index;
    if (at + 1 != groups.size()) {
        groups[at] = std::move(groups.back());
        groups[at]->index = at;
    }
    groups.pop_back();  // destroys g
}

void PhysicsWorldImpl::SyncGroupFrame(StaticGroup& g) {
    const Transform* parent = g.parent.Get();
    if (!parent || parent->WorldVersion() == g.seenVersion)
        return;
    const Frame f = FrameOf(*parent, glm::vec3(0));
    g.origin = f.origin;
    g.rotation = f.rotation;
    g.seenVersion = parent->WorldVersion();
    if (f.scale != g.scale) {
        // The children's poses in the parent's frame and their sizes scale with it.
        g.scale = f.scale;
        for (ColliderProxy* c : g.children)
            c->frameDirty = true;
    }
    g.object->setWorldTransform(ToBt(g.origin, g.rotation));
    g.boundsDirty = true;
}

void PhysicsWorldImpl::FinishGroup(StaticGroup& g) {
    if (g.childrenDirty) {
        g.compound->recalculateLocalAabb();
        g.childrenDirty = false;
        g.boundsDirty = true;
    }
    if (g.boundsDirty && g.inWorld) {
        world.updateSingleAabb(g.object.get());
        g.boundsDirty = false;
    }
}

// ---- bodies ----

void PhysicsWorldImpl::TakeOutOfWorld(BodyProxy& b) {
    if (b.inWorld) {
        world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    while (b.compound->getNumChildShapes() > 0) {
        b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    }
    b.rebuild = true;
}

void PhysicsWorldImpl::RebuildBody(BodyProxy& b) {
    TakeOutOfWorld(b);
    btRigidBody& body = *b.body;
    for (ColliderProxy* c : b.children) {
        const btTransform local(btQuaternion::getIdentity(),
                                ToBt(b.scale * (c->center - b.centerOfMass)));
        b.compound->addChildShape(local, c->shape.Get());
    }
    b.compound->recalculateLocalAabb();
    b.empty = b.children.empty();
    b.dynamic = !b.kinematic;
    body.setCollisionShape(b.compound.get());
    if (b.kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.forceActivationState(DISABLE_DEACTIVATION);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        // Without colliders the inertia is a unit cube's; it only matters for impulses.
        btVector3 inertia(b.mass / 6, b.mass / 6, b.mass / 6);
        if (!b.empty)
            b.compound->calculateLocalInertia(b.mass, inertia);
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(b.mass, inertia);
        if (body.getActivationState() == DISABLE_DEACTIVATION)
            body.forceActivationState(ACTIVE_TAG);
    }
    body.updateInertiaTensor();
    body.setGravity(b.gravity && !b.kinematic ? ToBt(gravity) : btVector3(0, 0, 0));
    world.addRigidBody(&body, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    b.inWorld = true;
    b.rebuild = false;
}

void PhysicsWorldImpl::SyncBody(BodyProxy& b) {
    Rigidbody& rb = *b.rigidbody;
    const Transform& t = b.owner->GetTransform();
    btRigidBody& body = *b.body;

    float mass = rb.mass;
    if (!(mass > 0) || !std::isfinite(mass)) {
        if (!b.reportedMass) {
            Log::Errorf("Rigidbody on '{}': mass {} is not a positive number; using 1",
                        b.owner->name, mass);
            b.reportedMass = true;
        }
        mass = 1;
    }
    const int layer = CheckedLayer(b.owner->layer, b.reportedLayer, *b.owner, "Rigidbody");
    bool rebuild = b.rebuild || mass != b.mass || rb.isKinematic != b.kinematic ||
                   rb.centerOfMass != b.centerOfMass || layer != b.layer;
    bool teleport = rebuild;
    bool movedByGame = false;
    Frame f;
    if (t.WorldVersion() != b.seenVersion || rebuild) {
        f = FrameOf(t, rb.centerOfMass);
        b.seenVersion = t.WorldVersion();
        // The pose the last step wrote, with only the scale changed (a piece shrinking as it
        // flies): the centre of mass keeps its course and the origin follows at write-back.
        const bool poseKept = !b.kinematic && b.written && t.Position() == b.writtenPosition &&
                              f.rotation == b.writtenRotation;
        movedByGame = !poseKept;
        teleport = teleport || movedByGame;
        if (f.scale != b.scale) {
            if (!b.children.empty())
                rebuild = teleport = true;  // the compound's children sit at scaled offsets
            b.scale = f.scale;
        }
    }
    if (rebuild) {
        b.mass = mass;
        b.kinematic = rb.isKinematic;
        b.centerOfMass = rb.centerOfMass;
        b.layer = layer;
        b.gravity = rb.useGravity;
        RebuildBody(b);
    }
    if (rb.useGravity != b.gravity) {
        b.gravity = rb.useGravity;
        body.setGravity(b.gravity && !b.kinematic ? ToBt(gravity) : btVector3(0, 0, 0));
        if (!b.kinematic)
            body.activate(true);
    }
    if (teleport) {
        const btTransform pose = ToBt(f.origin, f.rotation);
        body.setWorldTransform(pose);
        // A kinematic body keeps its previous pose there: Bullet derives its velocity from it.
        if (!b.kinematic || rebuild)
            body.setInterpolationWorldTransform(pose);
        if (movedByGame && !b.kinematic)
            body.activate(true);  // a moved body wakes up
        world.updateSingleAabb(&body);
    }
    if (b.kinematic)
        return;
    if (rb.velocity != b.syncedVelocity) {
        if (!Finite(rb.velocity)) {
            Log::Errorf("Rigidbody on '{}': velocity is not finite; kept the previous one",
                        b.owner->name);
            rb.velocity = Finite(b.syncedVelocity) ? b.syncedVelocity : glm::vec3(0);
        }
        body.activate(true);
        body.setLinearVelocity(ToBt(rb.velocity));
        b.syncedVelocity = rb.velocity;
    }
    if (rb.angularVelocity != b.syncedAngularVelocity) {
        if (!Finite(rb.angularVelocity)) {
            Log::Errorf("Rigidbody on '{}': angular velocity is not finite; kept the previous one",
                        b.owner->name);
            rb.angularVelocity =
                Finite(b.syncedAngularVelocity) ? b.syncedAngularVelocity : glm::vec3(0);
        }
        body.activate(true);
        body.setAngularVelocity(ToBt(rb.angularVelocity));
        b.syncedAngularVelocity = rb.angularVelocity;
    }
}

void PhysicsWorldImpl::WriteBack(BodyProxy& b) {
    if (!b.inWorld || b.kinematic)
        return;
    const btRigidBody& body = *b.body;
    Rigidbody& rb = *b.rigidbody;
    if (body.isActive()) {
        const btTransform& pose = body.getWorldTransform();
        const glm::quat q = ToGlm(pose.getRotation());
        const glm::vec3 position = ToGlm(pose.getOrigin()) - q * (b.scale * b.centerOfMass);
        Transform& t = b.owner->GetTransform();
        t.SetPositionAndRotation(position, q);
        b.seenVersion = t.WorldVersion();
        b.writtenPosition = t.Position();
        b.writtenRotation = t.Rotation();
        b.written = true;
    }
    rb.velocity = b.syncedVelocity = ToGlm(body.getLinearVelocity());
    rb.angularVelocity = b.syncedAngularVelocity = ToGlm(body.getAngularVelocity());
}

void PhysicsWorldImpl::StopMotion(BodyProxy& b, bool sleep) {
    Rigidbody& rb = *b.rigidbody;
    rb.velocity = rb.angularVelocity = glm::vec3(0);
    b.syncedVelocity = b.syncedAngularVelocity = glm::vec3(0);
    btRigidBody& body = *b.body;
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.clearForces();
    if (b.kinematic)
        return;
    if (sleep) {
        body.forceActivationState(ISLAND_SLEEPING);
    } else {
        body.activate(true);
    }
}

void PhysicsWorldImpl::WakeUp(BodyProxy& b) {
    if (!b.kinematic)
        b.body->activate(true);
}

bool PhysicsWorldImpl::IsSleeping(const BodyProxy& b) const {
    return !b.kinematic && b.body->getActivationState() == ISLAND_SLEEPING;
}

// ---- the step ----

void PhysicsWorldImpl::Step(float dt) {
    for (auto& g : groups)
        SyncGroupFrame(*g);
    for (auto& p : colliders)
        SyncCollider(*p);
    for (auto& g : groups)
        FinishGroup(*g);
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
    bool anyTrigger = false;
    for (auto& p : colliders) {
        if (!p->inWorld)
            continue;
        anyTrigger = anyTrigger || p->trigger;
        const Transform& t = *p->transform;
        if (t.WorldVersion() == p->seenVersion)
            continue;
        RefreshFrame(*p);
        UpdateStandalonePose(*p);
    }
    triggers.BeginStep();
    if (anyTrigger) {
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

void PhysicsWorldImpl::FindTriggerPairs() {
    for (auto& p : colliders) {
        if (!p->inWorld || !p->trigger)
            continue;
        TriggerQuery query(*this, *p);
        world.contactTest(p->object.get(), query);
    }
}

void PhysicsWorldImpl::DeliverTriggerEnters(const std::vector<TriggerPair>& entered) {
    // Both colliders must still take part before every single call: a callback may disable
    // or destroy either of them.
    auto live = [](const TriggerPair& pair) {
        const Collider* a = pair.a.Get();
        const Collider* b = pair.b.Get();
        return a && b && a->IsActiveAndEnabled() && b->IsActiveAndEnabled() &&
               !a->IsBeingDestroyed() && !b->IsBeingDestroyed();
    };
    for (const TriggerPair& pair : entered) {
        for (int side = 0; side < 2 && live(pair); ++side) {
            const Ref<Collider>& receiver = side == 0 ? pair.a : pair.b;
            const Ref<Collider>& other = side == 0 ? pair.b : pair.a;
            SceneObject& object = receiver->Owner();
            receivers.clear();
            for (size_t i = 0; i < object.ComponentCount(); ++i) {
                receivers.emplace_back(&object.GetComponentAt(i));
            }
            for (const Ref<Component>& ref : receivers) {
                if (!live(pair))
                    break;
                Component* c = ref.Get();
                if (!c || !c->IsActiveAndEnabled() || c->IsBeingDestroyed())
                    continue;
                c->OnTriggerEnter(*other);
            }
        }
    }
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
        if (p->layer == a || p->layer == b)
            p->attachDirty = true;
    }
    for (auto& body : bodies) {
        if (body->layer == a || body->layer == b)
            body->rebuild = true;
    }
}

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
            nearest = local * (g.radius / d);
            break;
        }
        case ColliderGeometry::Kind::Box: {
            nearest = glm::clamp(local, -g.halfExtents, g.halfExtents);
            if (nearest == local)
                return point;
            break;
        }
        case ColliderGeometry::Kind::Capsule: {
            const int axis = static_cast<int>(g.axis);
            glm::vec3 onSegment{0};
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
            std::shared_ptr<const HullShapes> hull =
                p && p->built && p->geometry == g && p->shape.hull
                    ? p->shape.hull
                    : shapes.Hull(*g.points, g.scale);
            if (!hull->exact)
                return point;
            btGjkEpaSolver2::sResults result;
            const btScalar d = btGjkEpaSolver2::SignedDistance(ToBt(local), 0, hull->exact.get(),
                                                               btTransform::getIdentity(), result);
            // Inside, on the surface (GJK gives up on touching shapes) or failed: the point.
            if (!(d > 0) || d >= SIMD_INFINITY)
                return point;
            nearest = ToGlm(result.witnesses[0]);
            if (!Finite(nearest))
                return point;
            break;
        }
    }
    return f.origin + f.rotation * nearest;
}

}  // namespace engine::physics_detail
