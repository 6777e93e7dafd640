/*
 * Puts the physics world into the engine's loop and forwards the public calls to the Bullet side.
 * Construction registers it as a system, after which the engine drives it through AfterFixedStep.
 * Layer numbers are checked here, before they are passed on.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {
namespace {

bool ValidLayer(int layer) {
    return layer >= 0 && layer < PhysicsWorld::kLayerCount;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& e)
    : hostEngine(e),
      impl(std::make_unique<physics_detail::PhysicsWorldImpl>(glm::vec3(0, -9.81f, 0))) {
    hostEngine.AddSystem(this);
}

// Leaves the engine's systems first, while `impl` still exists, because a step would use it.
PhysicsWorld::~PhysicsWorld() {
    hostEngine.RemoveSystem(this);
    impl.reset();
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    impl->SetGravity(gravity);
}
glm::vec3 PhysicsWorld::Gravity() const {
    return impl->Gravity();
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
        Log::Errorf("IgnoreLayerCollision: layers {} and {} must lie in 0..31; ignored", layerA,
                    layerB);
        return;
    }
    // The matrix stores which pairs meet, the reverse of `ignore`.
    impl->SetLayersMeet(layerA, layerB, !ignore);
}

// A layer out of range answers false, the same as a pair that meets, and unlike the setter logs
// nothing.
bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    if (!ValidLayer(layerA) || !ValidLayer(layerB))
        return false;
    return !impl->LayersMeet(layerA, layerB);
}

glm::vec3 PhysicsWorld::ClosestPoint(const Collider& collider, const glm::vec3& worldPoint) {
    return impl->ClosestPoint(collider, worldPoint);
}

void PhysicsWorld::AfterFixedStep(float fixedDeltaTime) {
    impl->Step(fixedDeltaTime);
}

size_t PhysicsWorld::ColliderCount() const {
    return impl->ColliderCount();
}
size_t PhysicsWorld::BodyCount() const {
    return impl->BodyCount();
}

}  // namespace engine
