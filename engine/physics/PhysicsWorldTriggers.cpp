// PhysicsWorldImpl: what overlaps each trigger after a step (the trigger's closest-point test
// against every solid whose broadphase bounds its bounds overlap and every other trigger whose
// bounds they overlap, with algorithms kept in TriggerContacts), and the delivery of the new
// pairs to the components of both objects.

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorldImpl.h"

#include <LinearMath/btAabbUtil2.h>

#include <algorithm>

namespace engine::physics_detail {

// Reads the contact points of one (trigger, object) test as the algorithm finds them: every
// point where the shapes truly penetrate (Bullet also reports near misses within its contact
// threshold) names the collider hit, a compound's child by its index.
struct TriggerQuery : btManifoldResult {
    TriggerQuery(PhysicsWorldImpl& w, ColliderProxy& t, const btCollisionObjectWrapper* a,
                 const btCollisionObjectWrapper* b)
        : btManifoldResult(a, b), world(w), trigger(t) {}

    void addContactPoint(const btVector3& /*normalOnBInWorld*/, const btVector3& /*pointInWorld*/,
                         btScalar depth) override {
        if (depth >= 0)
            return;
        const bool triggerFirst = m_body0Wrap->getCollisionObject() == trigger.object.get();
        const btCollisionObject* other = triggerFirst ? m_body1Wrap->getCollisionObject()
                                                      : m_body0Wrap->getCollisionObject();
        const int childIndex = triggerFirst ? m_index1 : m_index0;
        WorldEntry* entry = EntryOf(other);
        if (!entry)
            return;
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
            return;
        world.triggers.Add(*trigger.collider, trigger.serial, *hit->collider, hit->serial);
    }

    PhysicsWorldImpl& world;
    ColliderProxy& trigger;
};

// The solids whose broadphase bounds overlap a trigger's, on layers that meet it.
struct TriggerCandidates : btBroadphaseAabbCallback {
    TriggerCandidates(const PhysicsWorldImpl& w, const ColliderProxy& t,
                      std::vector<btCollisionObject*>& out)
        : world(w), trigger(t), found(out) {}

    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const WorldEntry* e = EntryOf(object);
        if (e && !e->empty && world.LayersMeet(trigger.layer, e->layer))
            found.push_back(object);
        return true;
    }

    const PhysicsWorldImpl& world;
    const ColliderProxy& trigger;
    std::vector<btCollisionObject*>& found;
};

void PhysicsWorldImpl::TestTrigger(ColliderProxy& trigger, btCollisionObject& other) {
    btCollisionObject* self = trigger.object.get();
    btCollisionObjectWrapper a(nullptr, self->getCollisionShape(), self,
                               self->getWorldTransform(), -1, -1);
    btCollisionObjectWrapper b(nullptr, other.getCollisionShape(), &other,
                               other.getWorldTransform(), -1, -1);
    btCollisionAlgorithm* algorithm = triggerContacts.Algorithm(a, b, triggerStep);
    if (!algorithm)
        return;
    TriggerQuery query(*this, trigger, &a, &b);
    algorithm->processCollision(&a, &b, world.getDispatchInfo(), &query);
}

void PhysicsWorldImpl::FindTriggerOverlaps() {
    triggerPairs.clear();
    if (placedTriggers.size() < 2)
        return;
    // Sort and sweep along the axis the triggers spread most along (a tower's height).
    btVector3 lo = placedTriggers.front()->boundsMin, hi = placedTriggers.front()->boundsMax;
    for (const ColliderProxy* t : placedTriggers) {
        lo.setMin(t->boundsMin);
        hi.setMax(t->boundsMax);
    }
    const int axis = (hi - lo).maxAxis();
    triggerSpans.clear();
    for (ColliderProxy* t : placedTriggers)
        triggerSpans.push_back({t->boundsMin[axis], t->boundsMax[axis], t});
    std::sort(triggerSpans.begin(), triggerSpans.end(),
              [](const TriggerSpan& a, const TriggerSpan& b) { return a.lo < b.lo; });
    for (size_t i = 0; i < triggerSpans.size(); ++i) {
        ColliderProxy& a = *triggerSpans[i].trigger;
        for (size_t j = i + 1; j < triggerSpans.size() && triggerSpans[j].lo <= triggerSpans[i].hi;
             ++j) {
            ColliderProxy& b = *triggerSpans[j].trigger;
            if (a.owner == b.owner || !LayersMeet(a.layer, b.layer))
                continue;  // a trigger's tests never report its own object
            if (TestAabbAgainstAabb2(a.boundsMin, a.boundsMax, b.boundsMin, b.boundsMax))
                triggerPairs.emplace_back(&a, &b);
        }
    }
}

void PhysicsWorldImpl::FindTriggerPairs() {
    ++triggerStep;
    for (ColliderProxy* p : placedTriggers) {
        candidates.clear();
        TriggerCandidates collect(*this, *p, candidates);
        broadphase.aabbTest(p->boundsMin, p->boundsMax, collect);
        for (btCollisionObject* object : candidates)
            TestTrigger(*p, *object);
    }
    // Two overlapping triggers are tested from both sides, like a trigger and a solid.
    FindTriggerOverlaps();
    for (const auto& [a, b] : triggerPairs) {
        TestTrigger(*a, *b->object);
        TestTrigger(*b, *a->object);
    }
    triggerContacts.Sweep(triggerStep);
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

}  // namespace engine::physics_detail
