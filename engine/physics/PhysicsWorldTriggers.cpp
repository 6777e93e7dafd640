// PhysicsWorldImpl: what overlaps each trigger after a step (a Bullet contact test per
// trigger), and the delivery of the new pairs to the components of both objects.

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine::physics_detail {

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

}  // namespace engine::physics_detail
