// Transform conventions: y up, left-handed view, Euler z-x-y about fixed axes, parenting.

#include "tests/support/EngineHarness.h"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace engine;

namespace {

// Checks the rotation helpers and Transform against results worked out by hand: axis conventions,
// parenting, world versions and the finite-value checks in the setters. ExpectNear compares
// component by component with a tolerance, since the values pass through floating-point
// trigonometry, and names the case on failure. The fixture supplies the engine in which objects
// are created, while the death test makes its own.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, const char* what, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

class TransformTest : public ::testing::Test {
protected:
    testing_support::EngineHarness h;
};

TEST_F(TransformTest, RotationsFollowTheEngineConventions) {
    struct Case {
        const char* what;
        glm::vec3 euler;
        glm::vec3 input;
        glm::vec3 expected;
    };
    // Sine and cosine of 45 degrees, the two equal parts of +z after a yaw of 45.
    const float s = std::sqrt(0.5f);
    Case cases[] = {
        {"positive yaw turns +z towards +x", {0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        {"yaw 45", {0, 45, 0}, {0, 0, 1}, {s, 0, s}},
        {"pitch +90 turns +z down", {90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {"roll +90 turns +x up", {0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
        // z first (x -> y), then x (y -> z), then y (z -> x): x ends on +x.
        {"order z, x, y", {90, 90, 90}, {1, 0, 0}, {1, 0, 0}},
        {"order z, x, y on y", {90, 90, 90}, {0, 1, 0}, {0, 0, 1}},
    };
    for (auto& c : cases) ExpectNear(rotation::Euler(c.euler) * c.input, c.expected, c.what);
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
    glm::vec3 angles[] = {{10, 20, 30}, {0, 270, 0}, {350, 5, 123}, {45, 0, 0}};
    for (auto a : angles) {
        glm::quat q = rotation::Euler(a);
        glm::quat back = rotation::Euler(rotation::ToEuler(q));
        // Different angle triples can describe one rotation, and q and -q are the same rotation as
        // well. So the quaternions are compared, by the absolute value of their dot product, which
        // is 1 for equal unit quaternions.
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f);
    }
}

TEST_F(TransformTest, LookRotationPointsForwardWithUpKept) {
    // The last direction points almost straight down, where forward and up are nearly parallel and
    // leave little to determine the right vector.
    glm::vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, -1, 0.001f}};
    for (auto d : dirs) {
        glm::quat q = rotation::LookRotation(d, {0, 1, 0});
        ExpectNear(q * glm::vec3(0, 0, 1), glm::normalize(d), "forward");
        glm::vec3 right = q * glm::vec3(1, 0, 0);
        EXPECT_NEAR(right.y, 0.0f, 1e-4f) << "right stays horizontal";
    }
}

TEST_F(TransformTest, ParentingComposesAndKeepWorldPoseChoosesWhatIsKept) {
    auto& parent = SceneObject::Create("parent");
    parent.GetTransform().SetPosition({0, 10, 0});
    parent.GetTransform().SetRotation(rotation::Euler(0, 90, 0));
    auto& child = SceneObject::Create("child", &parent.GetTransform());
    child.GetTransform().SetLocalPosition({0, 0, 2});
    // The yaw turns the local (0, 0, 2) into (2, 0, 0), and the parent's position adds the height
    // of 10.
    ExpectNear(child.GetTransform().Position(), {2, 10, 0}, "local +z under a 90 yaw is world +x");

    auto& other = SceneObject::Create("other");
    other.GetTransform().SetPosition({5, 0, 0});
    child.GetTransform().SetParent(&other.GetTransform(), true);
    ExpectNear(child.GetTransform().Position(), {2, 10, 0}, "keep world pose");
    child.GetTransform().SetParent(&parent.GetTransform(), false);
    // Under other at (5, 0, 0), keeping the world position (2, 10, 0) had made the local one (-3,
    // 10, 0); this second change of parent carries that over untouched.
    ExpectNear(child.GetTransform().LocalPosition(), {-3, 10, 0}, "keep local values");
    // A yaw of 90 takes +x to -z, so (-3, 10, 0) becomes (0, 10, 3), and the parent's height
    // raises it to (0, 20, 3).
    ExpectNear(child.GetTransform().Position(), {0, 20, 3}, "keep local values: world moves");
}

TEST_F(TransformTest, TurningAParentMovesTheChildrenAndBumpsTheirVersion) {
    auto& tower = SceneObject::Create("tower");
    auto& piece = SceneObject::Create("piece", &tower.GetTransform());
    piece.GetTransform().SetLocalPosition({0, 0, -1.5f});
    (void)piece.GetTransform().Position();
    // Taken after the world position has been read, so the increase checked below is tied to
    // turning the tower, not to the earlier SetLocalPosition.
    uint64_t v = piece.GetTransform().WorldVersion();
    tower.GetTransform().Rotate({0, 1, 0}, 90);
    EXPECT_GT(piece.GetTransform().WorldVersion(), v);
    ExpectNear(piece.GetTransform().Position(), {-1.5f, 0, 0}, "-z turned by +90 yaw is -x");
}

TEST_F(TransformTest, RotateAroundMovesAndTurns) {
    auto& o = SceneObject::Create("o");
    o.GetTransform().SetPosition({0, 1, -1.5f});
    // The turn about the vertical axis through the origin takes (0, 1, -1.5) to (-1.5, 1, 0); the
    // height lies along the axis and stays.
    o.GetTransform().RotateAround({0, 0, 0}, {0, 1, 0}, 90);
    ExpectNear(o.GetTransform().Position(), {-1.5f, 1, 0}, "position");
    ExpectNear(o.GetTransform().Forward(), {1, 0, 0}, "forward turned too");
}

// A non-finite position, rotation or scale is a bug wherever it comes from (input is clamped
// where it enters): the debug build stops at the setter that receives it, through every setter
// that leads there. (The release build has no assert; the statement just runs.)
TEST(TransformDeathTest, ANonFiniteValueStopsTheDebugBuildAtTheSetter) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        std::function<void(Transform&)> set;
        const char* message;
    };
    const Case cases[] = {
        {"a local position of NaN",
         [&](Transform& t) {
             t.SetLocalPosition({nan, 0, 0});
         },
         "position must be finite"},
        {"a world position at infinity",
         [&](Transform& t) {
             t.SetPosition({0, inf, 0});
         },
         "position must be finite"},
        {"a translation by infinity",
         [&](Transform& t) {
             t.Translate({0, 0, -inf});
         },
         "position must be finite"},
        {"a local rotation of NaN",
         [&](Transform& t) {
             t.SetLocalRotation({nan, 0, 0, 0});
         },
         "rotation must be finite"},
        {"a world rotation by an infinite angle",
         [&](Transform& t) {
             // The sine and cosine of an infinite angle are NaN, so the value is already
             // non-finite when it reaches the setter.
             t.SetRotation(rotation::AngleAxis(inf, {0, 1, 0}));
         },
         "rotation must be finite"},
        {"Euler angles of NaN",
         [&](Transform& t) {
             t.SetEulerAngles({0, nan, 0});
         },
         "rotation must be finite"},
        {"a turn by an infinite angle",
         [&](Transform& t) {
             t.Rotate({0, 1, 0}, inf);
         },
         "rotation must be finite"},
        {"a scale of infinity",
         [&](Transform& t) {
             t.SetLocalScale({1, inf, 1});
         },
         "scale must be finite"},
    };
    // In this style the child process starts the test program afresh instead of carrying on
    // straight after a fork, so threads in the parent cannot leave it with held locks.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // In the debug build the statement runs in a child process, so the harness and the object
        // are created inside it. The message is matched as a regular expression against the
        // child's stderr, which ties each death to the expected check.
        EXPECT_DEBUG_DEATH(
            {
                testing_support::EngineHarness h;
                c.set(SceneObject::Create("piece").GetTransform());
            },
            c.message);
    }
}

}  // namespace
