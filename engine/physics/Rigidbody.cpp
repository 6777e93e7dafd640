/*
 * Passes a body's requests to the physics world while it is registered and acts on its own fields
 * otherwise. OnEnable registers with the current world; OnDisable and the destructor unregister,
 * each only while `world` is set. The motion calls test `proxy` instead and then reach through
 * `world`, so a set proxy requires a set world.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

// `world` and `proxy` are not listed, so they keep their null defaults and the copy starts
// unregistered.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass(other.mass),
      useGravity(other.useGravity),
      isKinematic(other.isKinematic),
      velocity(other.velocity),
      angularVelocity(other.angularVelocity),
      centerOfMass(other.centerOfMass) {}

Rigidbody::~Rigidbody() {
    if (world)
        world->impl->Unregister(*this);
}

void Rigidbody::PutToRest() {
    if (proxy) {
        world->impl->StopMotion(*proxy, false);
    } else {
        velocity = angularVelocity = glm::vec3(0);
    }
}

void Rigidbody::Sleep() {
    if (proxy) {
        world->impl->StopMotion(*proxy, true);
    } else {
        velocity = angularVelocity = glm::vec3(0);
    }
}

void Rigidbody::WakeUp() {
    if (proxy)
        world->impl->WakeUp(*proxy);
}

bool Rigidbody::IsSleeping() const {
    return proxy && world->impl->IsSleeping(*proxy);
}

glm::vec3 Rigidbody::WorldCenterOfMass() const {
    return GetTransform().TransformPoint(centerOfMass);
}

void Rigidbody::OnEnable() {
    PhysicsWorld& w = PhysicsWorld::Current();
    w.impl->Register(w, *this);
}

void Rigidbody::OnDisable() {
    if (world)
        world->impl->Unregister(*this);
}

}  // namespace engine
