#pragma once
// The physics world of one engine (Bullet inside): the colliders and rigid bodies of the
// scene, stepped once per fixed step after every component's fixed step.
//
// Each step, in order: the transforms that changed since the last step (their world version)
// are copied into the world, the world advances by exactly the fixed step, dynamic bodies'
// poses are written back to their transforms, and then trigger enters are delivered: one
// `OnTriggerEnter` per pair of enabled colliders, at least one a trigger, that overlaps now
// and did not at the previous step. Both objects' active and enabled components are called
// (each gets the other object's collider), pairs in the order of their colliders' creation.
// A collider disabled or destroyed during delivery gets no further calls in that step.
// Solid colliders push each other when at least one belongs to a dynamic (non-kinematic)
// body. Colliders on the same object never meet.
//
// Created on first use (`Engine::Service<PhysicsWorld>()`) by colliders and bodies.

#include "engine/core/Engine.h"
#include "engine/core/EngineSystem.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <memory>

namespace engine {

class Collider;
namespace physics_detail {
class PhysicsWorldImpl;
}

class PhysicsWorld : public EngineService, public EngineSystem {
public:
    static constexpr int kLayerCount = 32;

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the current engine.
    static PhysicsWorld& Current() { return Engine::Current().Service<PhysicsWorld>(); }

    // World units per second squared; (0, -9.81, 0) unless set.
    void SetGravity(const glm::vec3& gravity);
    glm::vec3 Gravity() const;

    // Layer collision matrix (layers 0..31, symmetric; every pair meets unless ignored).
    // Ignored pairs neither touch nor report trigger enters. A layer out of range is logged
    // and the call ignored.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    // The point of `collider` nearest to `worldPoint`, or `worldPoint` itself when inside;
    // uses the collider's current transform, enabled or not.
    glm::vec3 ClosestPoint(const Collider& collider, const glm::vec3& worldPoint);

    // One physics step (the engine calls it inside each fixed step).
    void AfterFixedStep(float fixedDeltaTime) override;

    // Colliders and bodies currently taking part (enabled and active).
    size_t ColliderCount() const;
    size_t BodyCount() const;

private:
    friend class Collider;
    friend class Rigidbody;
    Engine& hostEngine;
    std::unique_ptr<physics_detail::PhysicsWorldImpl> impl;
};

}  // namespace engine
