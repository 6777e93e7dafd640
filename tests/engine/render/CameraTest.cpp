// Camera maths with the left-handed view, and the choice of the main camera.

#include "engine/render/Camera.h"
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class CameraTest : public ::testing::Test {
protected:
    testing_support::EngineHarness h{engine::EngineSettings{1, 0.02f, 540, 960}};
    Camera& MakeCamera(const glm::vec3& pos, const glm::vec3& euler, std::string name = "cam") {
        auto& o = SceneObject::Create(std::move(name));
        o.GetTransform().SetPosition(pos);
        o.GetTransform().SetEulerAngles(euler);
        return o.AddComponent<Camera>();
    }
};

TEST_F(CameraTest, WorldToScreenFollowsTheLeftHandedView) {
    Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    struct Case {
        glm::vec3 world;
        int dx, dy;  // sign of screen offset from the centre
        float z;
    } cases[] = {
        {{0, 0, 5}, 0, 0, 5},                              // straight ahead: the centre, 5 in front
        {{1, 0, 5}, 1, 0, 5},                              // +x is right
        {{0, 1, 5}, 0, 1, 5},                              // +y is up (bottom-left origin)
        {{-1, -1, 3}, -1, -1, 3}, {{0, 0, -2}, 0, 0, -2},  // behind the camera: negative z
    };
    for (const Case& c : cases) {
        glm::vec3 s = cam.WorldToScreenPoint(c.world);
        SCOPED_TRACE(testing::Message() << c.world.x << "," << c.world.y << "," << c.world.z);
        auto sign = [](float v) { return v > 0.5f ? 1 : v < -0.5f ? -1 : 0; };
        EXPECT_EQ(sign(s.x - 270), c.dx);
        EXPECT_EQ(sign(s.y - 480), c.dy);
        EXPECT_NEAR(s.z, c.z, 1e-4f);
    }
}

TEST_F(CameraTest, VerticalFieldOfViewSpansTheScreenHeight) {
    Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    cam.fieldOfView = 90;
    // At distance 1 a 90 degree view is 2 units high: y = 1 is the top edge.
    EXPECT_NEAR(cam.WorldToScreenPoint({0, 1, 1}).y, 960, 0.01f);
    // Width follows the aspect: x = 540/960 is the right edge.
    EXPECT_NEAR(cam.WorldToScreenPoint({540.0f / 960, 0, 1}).x, 540, 0.01f);
}

TEST_F(CameraTest, ScreenToWorldRoundTripsAndRaysStartAtTheCamera) {
    Camera& cam = MakeCamera({0, 5, -8}, {30, 20, 0});
    const glm::vec3 points[] = {{0, 0, 0}, {1.5f, -2, 3}, {-4, 1, 10}};
    for (const glm::vec3& p : points) {
        glm::vec3 s = cam.WorldToScreenPoint(p);
        glm::vec3 back = cam.ScreenToWorldPoint(s);
        EXPECT_NEAR(glm::length(back - p), 0.0f, 1e-3f);
        Ray r = cam.ScreenPointToRay(glm::vec2(s));
        EXPECT_NEAR(glm::length(r.origin - glm::vec3(0, 5, -8)), 0.0f, 1e-4f);
        // The point lies on the ray.
        glm::vec3 toPoint = glm::normalize(p - r.origin);
        EXPECT_NEAR(glm::dot(toPoint, r.direction), 1.0f, 1e-4f);
    }
    // The centre ray is the forward axis.
    Ray centre = cam.ScreenPointToRay({270, 480});
    EXPECT_NEAR(glm::dot(centre.direction, cam.GetTransform().Forward()), 1.0f, 1e-5f);
}

TEST_F(CameraTest, PositiveYawLooksTowardsPlusX) {
    Camera& cam = MakeCamera({0, 0, 0}, {0, 90, 0});
    glm::vec3 s = cam.WorldToScreenPoint({5, 0, 0});
    EXPECT_NEAR(s.x, 270, 0.01f);
    EXPECT_NEAR(s.z, 5, 1e-4f);
}

TEST_F(CameraTest, MainIsTheLowestDepthScreenCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& a = MakeCamera({}, {}, "a");
    Camera& b = MakeCamera({}, {}, "b");
    Camera& icon = MakeCamera({}, {}, "icon");
    icon.targetTexture = std::make_shared<RenderTexture>(64, 64);
    icon.depth = -10;
    EXPECT_EQ(Camera::Main(), &a) << "first made among equal depths";
    b.depth = -1;
    EXPECT_EQ(Camera::Main(), &b);
    b.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &a);
    a.Owner().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_EQ(icon.PixelWidth(), 64);
    EXPECT_EQ(a.PixelWidth(), 540);
}

}  // namespace
