/*
 * Ties a collider's registration in the physics world to its component life: enabling registers
 * it, disabling or destroying it takes it out. A null `world` means not registered, which keeps a
 * second removal from happening.
 */
#include "engine/physics/Collider.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// `world` and `proxy` keep their null defaults, so destroying the copy cannot unregister the
// original.
Collider::Collider(const Collider& other)
    : Component(other), center(other.center), isTrigger(other.isTrigger) {}

Collider::~Collider() {
    // Normally gone already (OnDisable); a collider never leaves a dangling record behind.
    if (world)
        world->impl->Unregister(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
    for (Rigidbody* rb : Owner().GetComponents<Rigidbody>()) {
        if (rb->IsActiveAndEnabled())
            return rb;
    }
    return nullptr;
}

glm::vec3 Collider::ClosestPoint(const glm::vec3& worldPoint) const {
    PhysicsWorld& w = world ? *world : PhysicsWorld::Current();
    return w.ClosestPoint(*this, worldPoint);
}

void Collider::OnEnable() {
    PhysicsWorld& w = PhysicsWorld::Current();
    w.impl->Register(w, *this);
}

void Collider::OnDisable() {
    if (world)
        world->impl->Unregister(*this);
}

}  // namespace engine
