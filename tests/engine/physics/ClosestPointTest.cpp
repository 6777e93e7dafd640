// Closest points on colliders against the analytic nearest point of each shape.

#include "PhysicsFixtures.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;
using namespace physics_test;

namespace {

// The capsule values differ in axis alone, and the three hulls are all MeshColliders with
// different point sets.
enum class Shape { Sphere, Box, CapsuleY, CapsuleX, CubeHull, FlatHull, PieceHull };

// The object is placed by position, yaw and scale; `point` and `expected` are both in world space.
// `enabled` comes last with a default so that rows can leave it out.
struct ClosestCase {
    const char* name;
    Shape shape;
    glm::vec3 position;
    float yawDegrees;
    glm::vec3 scale;
    glm::vec3 point;
    glm::vec3 expected;
    bool enabled = true;
};

// gtest finds this by argument-dependent lookup and prints the case's name in failure messages
// instead of a dump of its bytes.
void PrintTo(const ClosestCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds the collider for `shape` to the object and returns it. Sizes are in local units, so the
// object's scale and yaw still apply on top. PieceHull leaves the switch and is built by the code
// after it, so every path returns a collider.
Collider& MakeShape(SceneObject& o, Shape shape) {
    switch (shape) {
        case Shape::Sphere: {
            auto& c = o.AddComponent<SphereCollider>();
            // In sphere_scaled the scale (1, 3, 1) makes this 1.5, so from a centre at z = 3 the
            // nearest point towards z = 6 is at 4.5.
            c.radius = 0.5f;
            return c;
        }
        case Shape::Box: {
            auto& c = o.AddComponent<BoxCollider>();
            // Full edge lengths, so the half extents are (1, 0.5, 2). In box_scaled an x scale of
            // 2 about x = 1 puts the face at 1 + 2 * 1 = 3.
            c.size = {2, 1, 4};
            return c;
        }
        case Shape::CapsuleY:
        case Shape::CapsuleX: {
            auto& c = o.AddComponent<CapsuleCollider>();
            c.radius = 0.5f;
            // The height includes both caps: half of it less the radius puts the cap centres at 1
            // - 0.5 = 0.5 along the axis. For capsule_cap the query (2, 2, 0) is (2, 1.5) from the
            // upper centre, at distance 2.5; half a unit along that direction is (0.4, 0.3), which
            // gives (0.4, 0.8, 0).
            c.height = 2.0f;
            c.direction = shape == Shape::CapsuleX ? Axis::X : Axis::Y;
            return c;
        }
        case Shape::CubeHull: {
            auto& c = o.AddComponent<MeshCollider>();
            std::vector<glm::vec3> corners;
            for (float x : {-0.5f, 0.5f})
                for (float y : {-0.5f, 0.5f})
                    for (float z : {-0.5f, 0.5f})
                        corners.emplace_back(x, y, z);
            // The eight corners form a unit cube about the origin. In cube_hull_edge it sits at y
            // = 1, so its top is at 1.5 and the query (2, 3, 0) clamps to the edge point (0.5,
            // 1.5, 0).
            c.SetPoints(corners);
            return c;
        }
        case Shape::FlatHull: {
            auto& c = o.AddComponent<MeshCollider>();
            // All four points have y = 0, which gives a hull without volume. The query must still
            // work on it: (3, 1, 0) goes to the middle of the edge at x = 0.5.
            c.SetPoints({{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}});
            return c;
        }
        case Shape::PieceHull:
            break;
    }
    auto& c = o.AddComponent<MeshCollider>();
    c.SetPoints(testing_support::RingSectorPoints());
    return c;
}

class ClosestPointTest : public ::testing::TestWithParam<ClosestCase> {};

// Places one shape, runs a frame and compares the world's answer with the point worked out by
// hand. A query inside a shape is expected back unchanged, not pushed out to the surface.
TEST_P(ClosestPointTest, MatchesTheAnalyticPoint) {
    const ClosestCase& c = GetParam();
    testing_support::EngineHarness h;
    SceneObject& o = SceneObject::Create("shape");
    // In piece_turned the yaw of 90° takes local (-1.5, 0, 0) to (0, 0, 1.5), so that query lies
    // straight above the middle of the piece, whose top face is at y = -2.4.
    o.GetTransform().SetPositionAndRotation(c.position, Yaw(c.yawDegrees));
    o.GetTransform().SetLocalScale(c.scale);
    Collider& collider = MakeShape(o, c.shape);
    // box_disabled expects the same point as box_face: the query must not depend on whether the
    // collider is enabled.
    collider.SetEnabled(c.enabled);
    h.RunFrames(1, kStep);

    const glm::vec3 p = PhysicsWorld::Current().ClosestPoint(collider, c.point);
    EXPECT_NEAR(p.x, c.expected.x, 1e-3);
    EXPECT_NEAR(p.y, c.expected.y, 1e-3);
    EXPECT_NEAR(p.z, c.expected.z, 1e-3);
    // Compared exactly, without a tolerance: the collider's own method has to give the same floats
    // as the world's query.
    EXPECT_EQ(collider.ClosestPoint(c.point), p);
}

// A yaw of 90° turns local +z onto world +x.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClosestPointTest,
    ::testing::Values(
        ClosestCase{
            "sphere_outside", Shape::Sphere, {1, 2, 3}, 0, {1, 1, 1}, {1, 2, 6}, {1, 2, 3.5f}},
        ClosestCase{
            "sphere_inside", Shape::Sphere, {1, 2, 3}, 0, {1, 1, 1}, {1, 2.2f, 3}, {1, 2.2f, 3}},
        // The radius scales with the largest scale component.
        ClosestCase{
            "sphere_scaled", Shape::Sphere, {1, 2, 3}, 0, {1, 3, 1}, {1, 2, 6}, {1, 2, 4.5f}},
        // Half extents (1, 0.5, 2) turned by 90°: world extents (2, 0.5, 1).
        ClosestCase{"box_face", Shape::Box, {0, 0, 0}, 90, {1, 1, 1}, {5, 0, 0}, {2, 0, 0}},
        ClosestCase{"box_corner", Shape::Box, {0, 0, 0}, 90, {1, 1, 1}, {5, 3, -5}, {2, 0.5f, -1}},
        ClosestCase{"box_inside",
                    Shape::Box,
                    {0, 0, 0},
                    90,
                    {1, 1, 1},
                    {1.5f, 0.2f, 0.5f},
                    {1.5f, 0.2f, 0.5f}},
        ClosestCase{"box_scaled", Shape::Box, {1, 0, 0}, 0, {2, 1, 1}, {9, 0, 0}, {3, 0, 0}},
        ClosestCase{
            "box_disabled", Shape::Box, {0, 0, 0}, 90, {1, 1, 1}, {5, 0, 0}, {2, 0, 0}, false},
        // Cap centres at ±0.5 on the axis, radius 0.5.
        ClosestCase{"capsule_tip", Shape::CapsuleY, {0, 0, 0}, 0, {1, 1, 1}, {0, 3, 0}, {0, 1, 0}},
        ClosestCase{
            "capsule_side", Shape::CapsuleY, {0, 0, 0}, 0, {1, 1, 1}, {2, 0, 0}, {0.5f, 0, 0}},
        ClosestCase{
            "capsule_cap", Shape::CapsuleY, {0, 0, 0}, 0, {1, 1, 1}, {2, 2, 0}, {0.4f, 0.8f, 0}},
        ClosestCase{
            "capsule_along_x", Shape::CapsuleX, {0, 0, 0}, 0, {1, 1, 1}, {3, 0, 0}, {1, 0, 0}},
        ClosestCase{
            "cube_hull_edge", Shape::CubeHull, {0, 1, 0}, 0, {1, 1, 1}, {2, 3, 0}, {0.5f, 1.5f, 0}},
        ClosestCase{"cube_hull_face",
                    Shape::CubeHull,
                    {0, 1, 0},
                    0,
                    {1, 1, 1},
                    {0.2f, 4, 0.1f},
                    {0.2f, 1.5f, 0.1f}},
        // Turned by 45°, the corner (0.5, 0, 0.5) lies on the x axis at 0.7071.
        ClosestCase{"cube_hull_turned",
                    Shape::CubeHull,
                    {0, 0, 0},
                    45,
                    {1, 1, 1},
                    {2, 0, 0},
                    {0.70711f, 0, 0}},
        ClosestCase{
            "cube_hull_scaled", Shape::CubeHull, {0, 0, 0}, 0, {2, 1, 1}, {3, 0, 0}, {1, 0, 0}},
        ClosestCase{"cube_hull_inside",
                    Shape::CubeHull,
                    {0, 0, 0},
                    0,
                    {1, 1, 1},
                    {0.1f, 0.2f, 0.3f},
                    {0.1f, 0.2f, 0.3f}},
        // A flat hull touches nothing, but its nearest point is still the square's.
        ClosestCase{"flat_hull_above",
                    Shape::FlatHull,
                    {0, 0, 0},
                    0,
                    {1, 1, 1},
                    {0.2f, 2, 0.1f},
                    {0.2f, 0, 0.1f}},
        ClosestCase{
            "flat_hull_beside", Shape::FlatHull, {0, 0, 0}, 0, {1, 1, 1}, {3, 1, 0}, {0.5f, 0, 0}},
        // The piece: top face at 0, outer edge at radius 2.4 with a vertex on the -x axis.
        ClosestCase{
            "piece_top", Shape::PieceHull, {0, 0, 0}, 0, {1, 1, 1}, {-1.5f, 1, 0}, {-1.5f, 0, 0}},
        ClosestCase{"piece_outer_edge",
                    Shape::PieceHull,
                    {0, 0, 0},
                    0,
                    {1, 1, 1},
                    {-3, -0.2f, 0},
                    {-2.4f, -0.2f, 0}},
        ClosestCase{"piece_inside",
                    Shape::PieceHull,
                    {0, 0, 0},
                    0,
                    {1, 1, 1},
                    {-1.5f, -0.2f, 0},
                    {-1.5f, -0.2f, 0}},
        ClosestCase{"piece_turned",
                    Shape::PieceHull,
                    {0, -2.4f, 0},
                    90,
                    {1, 1, 1},
                    {0, 0, 1.5f},
                    {0, -2.4f, 1.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
