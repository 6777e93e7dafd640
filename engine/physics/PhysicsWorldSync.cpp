// PhysicsWorldImpl: colliders and rigid bodies into the Bullet world before a step (placing
// each collider's shape, rebuilding and moving bodies) and dynamic bodies' poses back to their
// transforms after it.

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WorldFrame.h"

#include <algorithm>

namespace engine::physics_detail {

// ---- placing colliders ----

void PhysicsWorldImpl::Detach(ColliderProxy& p) {
    // The whole body leaves the world even when one of several colliders goes. The remaining
    // children stay listed in b.children, and the rebuild flag set by TakeOutOfWorld makes the
    // next SyncBody assemble the compound again without this one.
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
        if (p.trigger) {
            RemoveTrigger(p);
        } else {
            world.removeCollisionObject(p.object.get());
        }
        // The contact records are keyed by the collision object, which outlives this detach and
        // may be attached again with another shape or role.
        triggerContacts.Forget(p.object.get());
        p.inWorld = false;
    }
    // Makes the next SyncCollider attach the collider again even if its pose, shape and layer are
    // unchanged.
    p.attachDirty = true;
}

void PhysicsWorldImpl::Attach(ColliderProxy& p, bool frameFresh) {
    // Cleared before the shape is checked, so a collider with an unusable shape is not retried
    // each step. It gets another chance once its geometry differs, since SyncCollider then builds
    // a new shape.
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
        // Only the list entry is made here. The compound is emptied now and filled by RebuildBody,
        // so several colliders joining in one pass cost a single rebuild.
        TakeOutOfWorld(*b);
        b->children.push_back(&p);
        p.body = b;
        return;
    }
    if (!frameFresh)
        RefreshFrame(p);
    if (!p.trigger && p.parent) {
        StaticGroup& g = GroupFor(*p.parent, p.layer);
        g.compound->addChildShape(InGroup(p, g), p.shape.Get());
        g.children.push_back(&p);
        g.boundsDirty = true;
        p.group = &g;
        // The group's object enters once, with its first child. Later children only extend the
        // compound it already shows to Bullet.
        if (!g.inWorld) {
            g.object->setWorldTransform(ToBt(g.origin, g.rotation));
            entering.push_back(g.object.get());
            g.inWorld = true;
        }
        return;
    }
    // The object survives Detach and is reused. Its user pointer is cast to WorldEntry first,
    // because that is the type read back through the void pointer, and the base need not share the
    // address of the derived record.
    if (!p.object) {
        p.object = std::unique_ptr<btCollisionObject>(new btCollisionObject());
        p.object->setUserPointer(static_cast<WorldEntry*>(&p));
    }
    p.object->setCollisionShape(p.shape.Get());
    // The flags start from scratch rather than from the object's current ones, so a former trigger
    // turned solid does not keep CF_NO_CONTACT_RESPONSE.
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (p.trigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    p.object->setCollisionFlags(flags);
    p.object->setWorldTransform(ToBt(p.origin, p.rotation));
    // True for a placed trigger too, though its object is never added to the Bullet world. Detach
    // relies on p.trigger to tell which of the two removals applies.
    p.inWorld = true;
    if (p.trigger) {
        PlaceTrigger(p);
        return;
    }
    // Asleep for Bullet: its per-step bounds refresh would only repeat what
    // UpdateStandalonePose does whenever the collider moves (see the constructor).
    p.object->forceActivationState(ISLAND_SLEEPING);
    entering.push_back(p.object.get());
}

namespace {

// A placed trigger's world bounds, from its shape at its collision object's transform.
void RefreshTriggerBounds(ColliderProxy& p) {
    p.object->getCollisionShape()->getAabb(p.object->getWorldTransform(), p.boundsMin,
                                           p.boundsMax);
}

}  // namespace

// The bounds must be current from the start, as a trigger has no broadphase proxy to hold them.
// triggerIndex is its slot in placedTriggers and must stay in step with the list for
// RemoveTrigger.
void PhysicsWorldImpl::PlaceTrigger(ColliderProxy& p) {
    RefreshTriggerBounds(p);
    p.triggerIndex = placedTriggers.size();
    placedTriggers.push_back(&p);
}

// Constant-time removal that does not keep order: with four triggers, removing slot 1 moves the
// one in slot 3 there and sets its index to 1. Removing the last slot assigns it to itself, which
// changes nothing. The trigger must be placed.
void PhysicsWorldImpl::RemoveTrigger(ColliderProxy& p) {
    const size_t i = p.triggerIndex;
    placedTriggers[i] = placedTriggers.back();
    placedTriggers[i]->triggerIndex = i;
    placedTriggers.pop_back();
}

void PhysicsWorldImpl::AddEntering() {
    if (entering.empty())
        return;
    // Bullet's bounds tree grows by descending towards the nearest node at each insertion, so
    // objects entering in the order they were made (a tower's platforms top to bottom) chain
    // the tree into a list and every insertion walks all of it. Entering in the order of a
    // median split (the middle object along the widest axis of the batch, then the middles of
    // both halves, level by level) keeps it about balanced.
    enteringOrder.clear();
    // Centres are computed once per object, as the sorting below compares them many times.
    for (btCollisionObject* o : entering) {
        btVector3 lo, hi;
        o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
        enteringOrder.push_back({o, (lo + hi) * btScalar(0.5)});
    }
    entering.clear();
    enteringRanges.clear();
    enteringRanges.emplace_back(0, enteringOrder.size());
    // The range list serves as a queue that grows while it is walked, giving level-by-level order.
    // Seven objects give range 0..7 with middle 3, then 0..3 and 4..7 with middles 1 and 5, then
    // the singles 0, 2, 4, 6. No range is ever empty, so reading the centre at `begin` is valid.
    for (size_t k = 0; k < enteringRanges.size(); ++k) {
        // Copied, not referenced: the emplace_back calls below may reallocate the list.
        const auto [begin, end] = enteringRanges[k];
        btVector3 lo = enteringOrder[begin].center, hi = lo;
        for (size_t i = begin + 1; i < end; ++i) {
            lo.setMin(enteringOrder[i].center);
            hi.setMax(enteringOrder[i].center);
        }
        const int axis = (hi - lo).maxAxis();
        const size_t middle = begin + (end - begin) / 2;
        // A full sort is not needed, only the median in its place with the smaller centres before
        // it and the larger after. It works inside this range alone, so middles already taken are
        // not disturbed.
        std::nth_element(enteringOrder.begin() + static_cast<std::ptrdiff_t>(begin),
                         enteringOrder.begin() + static_cast<std::ptrdiff_t>(middle),
                         enteringOrder.begin() + static_cast<std::ptrdiff_t>(end),
                         [axis](const Entering& a, const Entering& b) {
                             return a.center[axis] < b.center[axis];
                         });
        entering.push_back(enteringOrder[middle].object);
        if (begin < middle)
            enteringRanges.emplace_back(begin, middle);
        if (middle + 1 < end)
            enteringRanges.emplace_back(middle + 1, end);
    }
    for (btCollisionObject* o : entering) {
        // Both masks admit everything, so no layer is encoded in the proxies; judging layers is
        // PairFilter's part.
        world.addCollisionObject(o, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
        if (WorldEntry* e = EntryOf(o); e->kind == WorldEntry::Kind::Group)
            static_cast<StaticGroup*>(e)->boundsDirty = false;  // added with its final bounds
    }
    entering.clear();
}

// Needs a collider with inWorld set and a fresh world frame in origin and rotation. A trigger's
// bounds live in its record, a solid's in the broadphase.
void PhysicsWorldImpl::UpdateStandalonePose(ColliderProxy& p) {
    p.object->setWorldTransform(ToBt(p.origin, p.rotation));
    if (p.trigger) {
        RefreshTriggerBounds(p);
    } else {
        world.updateSingleAabb(p.object.get());
    }
}

int PhysicsWorldImpl::CheckedLayer(int layer, bool& reported, const SceneObject& owner,
                                   const char* what) {
    // The result indexes layerMasks and serves as a bit number in a 32-bit mask, so nothing
    // outside the range may pass. The flag belongs to the caller's record and is not reset here,
    // which limits the log to one line per record.
    if (layer >= 0 && layer < PhysicsWorld::kLayerCount)
        return layer;
    if (!reported) {
        Log::Errorf("{} on '{}': layer {} is outside 0..31; using layer 0", what, owner.name,
                    layer);
        reported = true;
    }
    return 0;
}

namespace {

// What a refreshed frame was made from, for SyncCollider to tell when it must be made again.
void KeepPoseSeen(ColliderProxy& p, const Transform& t) {
    p.center = p.collider->center;
    p.parent = t.Parent();
    p.localPosition = t.LocalPosition();
    p.localRotation = t.LocalRotation();
    p.localScale = t.LocalScale();
    p.seenVersion = t.WorldVersion();
    p.frameDirty = false;
}

}  // namespace

void PhysicsWorldImpl::RefreshFrame(ColliderProxy& p) {
    const Transform& t = *p.transform;
    const Frame f = FrameOf(t, p.collider->center);
    p.origin = f.origin;
    p.rotation = f.rotation;
    p.scale = f.scale;
    // The world frame is now the valid one; a pose left by RefreshFrameInGroup would be out of
    // date.
    p.inGroupPose = false;
    KeepPoseSeen(p, t);
}

bool PhysicsWorldImpl::RefreshFrameInGroup(ColliderProxy& p) {
    const Collider& c = *p.collider;
    const Transform& t = *p.transform;
    const Transform* parent = t.Parent();
    // The pieces of one platform come one after another: the first finds or makes the group
    // (with its world frame), the others are placed in it from their local poses.
    const StaticGroup* g = lastGroup;
    // Matching versions mean the group's frame was made from the parent's present pose. The unit
    // scale is needed because the group frame carries no scale: under a parent scaled by 2, a
    // piece at local x 3 belongs at 6. An owner layer out of range matches no group, as groups use
    // the checked layer, and takes the full path.
    if (c.isTrigger || p.ownerBody || !parent || !g || g->dropped ||
        g->parentSerial != parent->Serial() || g->seenVersion != parent->WorldVersion() ||
        g->scale != glm::vec3(1) || g->layer != p.owner->layer)
        return false;
    const glm::vec3 localScale = t.LocalScale();
    // Position of the collider's centre. With local position (2, 0, 0), no rotation, scale (1, 3,
    // 1) and centre (0, 0.5, 0) it is (2, 1.5, 0).
    p.inGroupPosition = t.LocalPosition() + t.LocalRotation() * (localScale * c.center);
    p.inGroupRotation = t.LocalRotation();
    p.inGroupPose = true;
    // With a parent scale of 1 the local scale is the world scale. Origin and rotation keep their
    // old values here, so only the in-group pose may be used afterwards.
    p.scale = {RoundScale(localScale.x), RoundScale(localScale.y), RoundScale(localScale.z)};
    KeepPoseSeen(p, t);
    return true;
}

void PhysicsWorldImpl::SyncCollider(ColliderProxy& p) {
    Collider& c = *p.collider;
    const Transform& t = *p.transform;
    // Read before any refresh, because KeepPoseSeen overwrites p.center.
    const bool centerChanged = c.center != p.center;
    bool poseChanged = false;
    if (t.WorldVersion() != p.seenVersion || centerChanged || p.frameDirty) {
        // With the same local pose under the same parent only ancestors moved, and the
        // collider's group carries it.
        const bool carried = p.group && !centerChanged && !p.frameDirty && t.Parent() &&
                             t.Parent()->Serial() == p.group->parentSerial &&
                             t.LocalPosition() == p.localPosition &&
                             t.LocalRotation() == p.localRotation && t.LocalScale() == p.localScale;
        // Recorded for a carried collider as well; otherwise an unchanged version would send it
        // through the comparison again at each step.
        p.seenVersion = t.WorldVersion();
        if (!carried) {
            if (!RefreshFrameInGroup(p))
                RefreshFrame(p);
            poseChanged = true;
        }
    }
    // Comes after the refresh, since the geometry depends on the scale it has just set.
    const ColliderGeometry geometry = c.Geometry(p.scale);
    const int layer = CheckedLayer(p.owner->layer, p.reportedLayer, *p.owner, "Collider");
    const bool newShape = !p.built || !(geometry == p.geometry);
    const bool regroup =
        poseChanged && p.group && (!t.Parent() || t.Parent()->Serial() != p.group->parentSerial);
    if (newShape || p.attachDirty || c.isTrigger != p.trigger || layer != p.layer || regroup ||
        (centerChanged && p.body)) {
        // Detach must run before the fields below change: it reads the old p.trigger to choose the
        // removal, and Bullet holds a raw pointer to the old shape until then.
        Detach(p);
        if (newShape) {
            p.shape = shapes.Build(geometry);
            p.geometry = geometry;
            p.built = true;
        }
        p.trigger = c.isTrigger;
        p.layer = layer;
        Attach(p, poseChanged);
        return;
    }
    if (!poseChanged)
        return;
    // A collider in a body falls through both branches: its offset depends on the centre and the
    // body's scale, not on where the object is, and SyncBody moves the body.
    if (p.inWorld) {
        UpdateStandalonePose(p);
    } else if (p.group && !p.group->dropped) {
        StaticGroup& g = *p.group;
        // A child's place in g.children is also its index in the compound, so both lists must
        // change together.
        const auto i = std::find(g.children.begin(), g.children.end(), &p) - g.children.begin();
        // The false skips recomputing the compound's bounds for each piece; childrenDirty records
        // that this is still owed.
        g.compound->updateChildTransform(static_cast<int>(i), InGroup(p, g), false);
        g.childrenDirty = true;
    }
}

// ---- bodies ----

void PhysicsWorldImpl::TakeOutOfWorld(BodyProxy& b) {
    if (b.inWorld) {
        world.removeRigidBody(b.body.get());
        triggerContacts.Forget(b.body.get());
        b.inWorld = false;
    }
    // Removing from the end means no child has to be moved into a gap. b.children is left alone,
    // as RebuildBody refills the compound from it.
    while (b.compound->getNumChildShapes() > 0) {
        b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    }
    b.rebuild = true;
}

void PhysicsWorldImpl::RebuildBody(BodyProxy& b) {
    TakeOutOfWorld(b);
    btRigidBody& body = *b.body;
    for (ColliderProxy* c : b.children) {
        // Bullet takes a body's origin as its centre of mass, so children are offset from there.
        // With scale 2, collider centre y 1 and centre of mass y 0.25, the child sits at y 1.5. No
        // rotation is needed, since these colliders are on the body's own object.
        const btTransform local(btQuaternion::getIdentity(),
                                ToBt(b.scale * (c->center - b.centerOfMass)));
        b.compound->addChildShape(local, c->shape.Get());
    }
    // Adding a child only grows the compound's bounds; recomputing drops the space that removed
    // children covered.
    b.compound->recalculateLocalAabb();
    b.empty = b.children.empty();
    b.dynamic = !b.kinematic;
    body.setCollisionShape(b.compound.get());
    if (b.kinematic) {
        // Zero mass gives zero inverse mass, so neither forces nor contacts move the body.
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
        // A body that was kinematic still has deactivation disabled, and a plain state change does
        // not leave that state. Without the forced one it could never sleep.
        if (body.getActivationState() == DISABLE_DEACTIVATION)
            body.forceActivationState(ACTIVE_TAG);
    }
    body.updateInertiaTensor();
    // Follows setMassProps because Bullet stores gravity as a force, acceleration times the
    // current mass.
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
    // Written as a negated comparison so that NaN is caught too.
    if (!(mass > 0) || !std::isfinite(mass)) {
        if (!b.reportedMass) {
            Log::Errorf("Rigidbody on '{}': mass {} is not a positive number; using 1",
                        b.owner->name, mass);
            b.reportedMass = true;
        }
        // The substitute is what gets compared with b.mass, so a bad value left in the component
        // does not cause a rebuild every step.
        mass = 1;
    }
    const int layer = CheckedLayer(b.owner->layer, b.reportedLayer, *b.owner, "Rigidbody");
    bool rebuild = b.rebuild || mass != b.mass || rb.isKinematic != b.kinematic ||
                   rb.centerOfMass != b.centerOfMass || layer != b.layer;
    // A rebuild also enters the branch below, so `f` is filled whenever `teleport` is true.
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
    // A rebuild has already brought b.gravity up to date, so this handles a lone change of the
    // flag. The body is woken because a sleeping one would not start to fall.
    if (rb.useGravity != b.gravity) {
        b.gravity = rb.useGravity;
        body.setGravity(b.gravity && !b.kinematic ? ToBt(gravity) : btVector3(0, 0, 0));
        if (!b.kinematic)
            body.activate(true);
    }
    if (teleport) {
        // For a kinematic body moved from x 1 to 1.1 with a step of 0.02, the kept previous pose
        // yields a velocity of 5. After a rebuild both poses are equal, so the jump gives none.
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
    // A difference from the last synced value means the game wrote a velocity; an untouched one
    // must not wake a sleeping body. NaN differs from everything, so it always reaches the check.
    // The synced value can itself be non-finite if the simulation produced it, and then zero is
    // used.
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
    // A sleeping body's transform is not written, so its version stays put and nothing depending
    // on it is refreshed.
    if (body.isActive()) {
        const btTransform& pose = body.getWorldTransform();
        const glm::quat q = ToGlm(pose.getRotation());
        // Goes back from the centre of mass to the object's origin. Upright, with scale 2, centre
        // of mass (0, 0.5, 0) and the body at y 5, the object is at y 4.
        const glm::vec3 position = ToGlm(pose.getOrigin()) - q * (b.scale * b.centerOfMass);
        Transform& t = b.owner->GetTransform();
        t.SetPositionAndRotation(position, q);
        // Taken after the write, so the next SyncBody does not mistake this pose for a move by the
        // game. The pose is read back from the transform for the same reason: rounding in the
        // setter then cannot break the exact comparison.
        b.seenVersion = t.WorldVersion();
        b.writtenPosition = t.Position();
        b.writtenRotation = t.Rotation();
        b.written = true;
    }
    // Component and synced copy get the same value, so only a later write by the game makes them
    // differ.
    rb.velocity = b.syncedVelocity = ToGlm(body.getLinearVelocity());
    rb.angularVelocity = b.syncedAngularVelocity = ToGlm(body.getAngularVelocity());
}

void PhysicsWorldImpl::StopMotion(BodyProxy& b, bool sleep) {
    Rigidbody& rb = *b.rigidbody;
    rb.velocity = rb.angularVelocity = glm::vec3(0);
    // Zeroed along with the component's values, so the next SyncBody sees no change and does not
    // wake a body just put to sleep.
    b.syncedVelocity = b.syncedAngularVelocity = glm::vec3(0);
    btRigidBody& body = *b.body;
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.clearForces();
    // b.kinematic is the state as of the last sync; a kinematic body keeps its never-sleeping
    // state.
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
    // A body that Bullet merely wants to deactivate still counts as awake.
    return !b.kinematic && b.body->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine::physics_detail
