#pragma once
// A rigid body moving its scene object. The body is made of the solid colliders on the same
// object (triggers on it follow the object without pushing anything); a body whose colliders
// are all disabled or triggers still moves by its velocities and gravity.
//
// The body's pose is the object's world pose: a change of the transform by game code moves
// (teleports) the body at the next physics step, keeping its velocities; after each step the
// physics world writes a dynamic body's pose back to the transform. `velocity` and
// `angularVelocity` mirror the simulation: they hold the values after the last step, and a
// value written by game code takes effect at the next step. A change of the object's scale
// alone (a shrinking piece) keeps the centre of mass on its course; the origin follows the
// scaled `centerOfMass` offset. A kinematic body follows its transform and pushes dynamic
// bodies without being pushed; its velocities are not used.

#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace engine {

class PhysicsWorld;
namespace physics_detail {
class PhysicsWorldImpl;
struct BodyProxy;
}  // namespace physics_detail

class Rigidbody : public Component {
public:
    Rigidbody() = default;
    // A copy carries the configured fields and velocities, never the world's state.
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    float mass = 1.0f;  // kilograms; must be positive and finite
    bool useGravity = true;
    bool isKinematic = false;
    glm::vec3 velocity{0.0f};         // of the centre of mass, world units per second
    glm::vec3 angularVelocity{0.0f};  // about world axes through the centre of mass, rad/s
    // The centre of mass as a point of the object's local frame; the body turns about it.
    glm::vec3 centerOfMass{0.0f};

    // Stops all motion now (both velocities become zero); the body stays awake, so gravity
    // or a contact moves it again from rest.
    void PutToRest();
    // Stops all motion and puts the body to sleep: it stays where it is, gravity included,
    // until woken by WakeUp(), a velocity written by game code, a move of its transform or a
    // contact with an awake body.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    // The centre of mass in world space.
    glm::vec3 WorldCenterOfMass() const;

    void OnEnable() final;
    void OnDisable() final;

private:
    friend class physics_detail::PhysicsWorldImpl;
    PhysicsWorld* world = nullptr;               // set while registered
    physics_detail::BodyProxy* proxy = nullptr;  // owned by the world's state
};

}  // namespace engine
