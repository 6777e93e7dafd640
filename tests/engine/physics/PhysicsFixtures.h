#pragma once
// Small scene pieces shared by the physics tests: a platform piece (ring-sector hull) under a
// tower object, a sphere that falls by its own fixed step, and a component that records the
// trigger enters it receives.

#include "engine/physics/Physics.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/RingSector.h"

#include <functional>
#include <string>
#include <vector>

namespace physics_test {

using namespace engine;

// Shared record of enter calls, "<receiver>-><other object>" in call order.
struct EnterLog {
    std::vector<std::string> calls;
    std::vector<float> heights;  // the receiver's world height at each call
};

// Records each enter as "<tag>-><other object's name>" (the tag defaults to the object's
// name), then runs its action.
class EnterRecorder : public Component {
public:
    explicit EnterRecorder(EnterLog& l, std::string t = "", std::function<void(Collider&)> act = {})
        : log(&l), tag(std::move(t)), action(std::move(act)) {}
    void OnTriggerEnter(Collider& other) override {
        log->calls.push_back((tag.empty() ? Owner().name : tag) + "->" + other.Owner().name);
        log->heights.push_back(GetTransform().Position().y);
        if (action)
            action(other);
    }

private:
    EnterLog* log;
    std::string tag;
    std::function<void(Collider&)> action;
};

// Moves its object straight down at a constant speed in every fixed step, as the hero does.
class ConstantFall : public Component {
public:
    explicit ConstantFall(float s) : speed(s) {}
    void FixedStep() override {
        Transform& t = GetTransform();
        t.SetPosition(t.Position() - glm::vec3(0, speed * Time::DeltaTime(), 0));
    }

private:
    float speed;  // world units per second
};

// A platform piece: the ring-sector slab as a convex hull, child of `parent`.
inline MeshCollider& MakePiece(const std::string& name, Transform* parent) {
    SceneObject& piece = SceneObject::Create(name, parent);
    auto& mesh = piece.AddComponent<MeshCollider>();
    mesh.SetPoints(testing_support::RingSectorPoints());
    return mesh;
}

// A sphere collider (trigger unless told) on a body without gravity, like the hero.
inline SphereCollider& MakeBall(const std::string& name, const glm::vec3& position,
                                float radius = 0.25f, bool trigger = true) {
    SceneObject& ball = SceneObject::Create(name);
    ball.GetTransform().SetPosition(position);
    auto& sphere = ball.AddComponent<SphereCollider>();
    sphere.radius = radius;
    sphere.isTrigger = trigger;
    auto& body = ball.AddComponent<Rigidbody>();
    body.useGravity = false;
    return sphere;
}

inline glm::quat Yaw(float degrees) {
    return rotation::AngleAxis(degrees, {0, 1, 0});
}

// A point on the pieces' middle radius (1.5) at a yaw about the tower axis; an unturned piece
// is centred on yaw 0 (the -x axis).
inline glm::vec3 OnRing(float yawDegrees) {
    return Yaw(yawDegrees) * glm::vec3(-1.5f, 0, 0);
}

// Fixed steps of the engine's default 0.02 s, one per frame.
constexpr double kStep = 0.02;

}  // namespace physics_test
