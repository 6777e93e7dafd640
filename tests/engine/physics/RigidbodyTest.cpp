// Rigid bodies: the hero's death fall onto a platform piece and its revival, and a flying
// piece whose centre of mass lies away from its origin, against reference integrators and
// rigid-body kinematics.

#include "PhysicsFixtures.h"

#include <gtest/gtest.h>

#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <string>

using namespace engine;
using namespace physics_test;

namespace {

constexpr float kG = 9.81f;
constexpr float kDt = 0.02f;

// Bullet's integrator (velocity first, then position) from rest: the drop after n steps.
float DropFromRest(int n) {
    return kG * kDt * kDt * static_cast<float>(n * (n + 1)) / 2.0f;
}

float AngleBetween(const glm::quat& a, const glm::quat& b) {
    return 2.0f *
           std::acos(std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b)))));
}

// The hero's sphere (radius 0.25) above the middle of a piece, a trigger with gravity off.
struct DeathFall {
    testing_support::EngineHarness h;
    SceneObject& tower = SceneObject::Create("tower");
    MeshCollider& piece = MakePiece("piece", &tower.GetTransform());
    SphereCollider& ball = MakeBall("ball", {-1.5f, 1.0f, 0});
    Rigidbody& body = *ball.Owner().GetComponent<Rigidbody>();

    float Height() const { return ball.GetTransform().Position().y; }
};

TEST(RigidbodyTest, SolidWithGravityFallsAndComesToRestOnThePiece) {
    DeathFall s;
    s.h.RunFrames(5, kStep);
    EXPECT_FLOAT_EQ(s.Height(), 1.0f) << "a trigger without gravity stays put";

    s.ball.isTrigger = false;
    s.body.useGravity = true;
    s.h.RunFrames(10, kStep);
    EXPECT_NEAR(s.Height(), 1.0f - DropFromRest(10), 1e-4) << "free fall before the contact";
    EXPECT_NEAR(s.body.velocity.y, -kG * 10 * kDt, 1e-4);

    s.h.RunFor(3.0, kStep);
    EXPECT_NEAR(s.Height(), 0.25f, 0.02f) << "resting on the top face";
    EXPECT_NEAR(s.ball.GetTransform().Position().x, -1.5f, 1e-3);
    EXPECT_LT(glm::length(s.body.velocity), 0.05f);
}

struct RestCase {
    const char* name;
    bool gravityAfter;
    bool sleep;     // Sleep() instead of PutToRest()
    int fallSteps;  // then it falls (as a trigger, through the piece) from rest, or 0
};

void PrintTo(const RestCase& c, std::ostream* os) {
    *os << c.name;
}

class RevivalTest : public ::testing::TestWithParam<RestCase> {};

TEST_P(RevivalTest, BackToTriggerAndStoppedItStaysOrFallsFromRest) {
    const RestCase& c = GetParam();
    DeathFall s;
    s.ball.isTrigger = false;
    s.body.useGravity = true;
    s.h.RunFor(3.0, kStep);
    const float rest = s.Height();

    s.ball.isTrigger = true;
    s.body.useGravity = c.gravityAfter;
    if (c.sleep) {
        s.body.Sleep();
    } else {
        s.body.PutToRest();
    }
    EXPECT_EQ(s.body.velocity, glm::vec3(0));
    s.h.RunFrames(25, kStep);
    EXPECT_NEAR(s.Height(), rest - (c.fallSteps ? DropFromRest(25) : 0.0f), 1e-4);
    EXPECT_EQ(s.body.IsSleeping(), c.sleep);

    if (c.sleep) {
        s.body.WakeUp();
        s.h.RunFrames(10, kStep);
        EXPECT_NEAR(s.Height(), rest - DropFromRest(10), 1e-4) << "woken, it falls from rest";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RevivalTest,
    ::testing::Values(
        // The revival: gravity off, put to rest.
        RestCase{"put_to_rest_without_gravity", false, false, 0},
        // Put to rest only stops it: with gravity it falls again, through the piece.
        RestCase{"put_to_rest_with_gravity", true, false, 25},
        // Asleep it stays even with gravity, until woken.
        RestCase{"asleep_with_gravity", true, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct FlightCase {
    const char* name;
    glm::vec3 position;         // of the piece's origin
    float yawDegrees;           // its rotation
    float scale;                // uniform, at the start ...
    float endScale;             // ... and after the second, changed evenly at every step
    glm::vec3 velocity;         // of the centre of mass
    glm::vec3 angularVelocity;  // rad/s, world axes
};

void PrintTo(const FlightCase& c, std::ostream* os) {
    *os << c.name;
}

// Sets its object's uniform scale at every fixed step, from `from` at the first step to `to`
// at the last (as the shrink tween of a flying piece does).
class ScaleRamp : public Component {
public:
    ScaleRamp(float f, float t, int n) : from(f), to(t), steps(n) {}
    void FixedStep() override {
        const float k =
            static_cast<float>(std::min(step++, steps - 1)) / static_cast<float>(steps - 1);
        GetTransform().SetLocalScale(glm::vec3(from + (to - from) * k));
    }

private:
    float from, to;
    int steps;
    int step = 0;
};

class FlyingPieceTest : public ::testing::TestWithParam<FlightCase> {};

TEST_P(FlyingPieceTest, PoseAfterOneSecondFollowsTheOffsetCentre) {
    const FlightCase& c = GetParam();
    testing_support::EngineHarness h;
    MeshCollider& piece = MakePiece("piece", nullptr);
    Transform& t = piece.GetTransform();
    t.SetPositionAndRotation(c.position, Yaw(c.yawDegrees));
    t.SetLocalScale(glm::vec3(c.scale));
    // As the tower takes a platform apart: colliders off first, then the body.
    piece.SetEnabled(false);
    Rigidbody& body = piece.Owner().AddComponent<Rigidbody>();
    body.centerOfMass = {-1.5f, 0, 0};
    body.useGravity = false;
    body.velocity = c.velocity;
    body.angularVelocity = c.angularVelocity;
    piece.Owner().AddComponent<ScaleRamp>(c.scale, c.endScale, 50);

    h.RunFrames(50, kStep);

    // Kinematics: the centre moves in a straight line; the body turns about it at a constant
    // rate about world axes; the origin is the centre minus the turned, scaled offset. A
    // change of scale alone leaves the centre on its course.
    const glm::quat q0 = Yaw(c.yawDegrees);
    const glm::vec3 centre =
        c.position + q0 * (c.scale * glm::vec3(-1.5f, 0, 0)) + c.velocity * 1.0f;
    const glm::vec3 offset = c.endScale * glm::vec3(-1.5f, 0, 0);
    const float rate = glm::length(c.angularVelocity);
    const glm::quat turn =
        rate > 0 ? glm::angleAxis(rate * 1.0f, c.angularVelocity / rate) : glm::quat(1, 0, 0, 0);
    const glm::quat q1 = turn * q0;
    const glm::vec3 expected = centre - q1 * offset;

    const glm::vec3 p = t.Position();
    EXPECT_NEAR(p.x, expected.x, 1e-3);
    EXPECT_NEAR(p.y, expected.y, 1e-3);
    EXPECT_NEAR(p.z, expected.z, 1e-3);
    EXPECT_LT(AngleBetween(t.Rotation(), q1), 1e-3f);
    EXPECT_NEAR(glm::length(body.WorldCenterOfMass() - centre), 0, 1e-3);
    EXPECT_NEAR(glm::length(body.velocity - c.velocity), 0, 1e-4);
    EXPECT_NEAR(glm::length(body.angularVelocity - c.angularVelocity), 0, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlyingPieceTest,
    ::testing::Values(
        // Spinning in place about the vertical: the origin circles the centre of mass.
        FlightCase{"spin_only", {0, 0, 0}, 0, 1, 1, {0, 0, 0}, {0, 2, 0}},
        // Thrown sideways and sinking, tumbling about all three axes.
        FlightCase{
            "thrown_and_tumbling", {0, -4.7f, 0}, 37, 1, 1, {-4.2f, -1, 2.9f}, {1.2f, -2.5f, 0.7f}},
        FlightCase{"straight_flight", {1, 2, 3}, 120, 1, 1, {0, -1, 5.5f}, {0, 0, 0}},
        // A scaled piece: the centre of mass is a local point, so it scales too.
        FlightCase{"half_size", {0, 1, 0}, -15, 0.5f, 0.5f, {3, -1, 0}, {-3, 0.5f, 2}},
        // Shrinking while it flies and tumbles: the centre keeps its course.
        FlightCase{
            "shrinking", {0, -2.3f, 0}, 75, 1, 0.2f, {-5.5f, -1, 0.4f}, {2.1f, 1.4f, -2.8f}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
