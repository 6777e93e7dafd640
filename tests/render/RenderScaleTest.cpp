// The 3D scene drawn below the window's resolution: the scene keeps its place and colours, the
// UI stays pixel-exact at full resolution, and the scale is clamped to what the renderer takes.

#include "GlFixture.h"

#include "engine/ui/Ui.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

using namespace engine;
using render_test::GlFixture;
using render_test::Pixels;

namespace {

bool Near(const glm::vec4& a, const glm::vec3& b, float tol = 0.03f) {
    return glm::length(glm::vec3(a) - b) < tol;
}

constexpr glm::vec3 kSky{0.1f, 0.2f, 0.4f};
constexpr glm::vec3 kQuad{1.0f, 0.0f, 0.0f};
constexpr glm::vec3 kBar{0.0f, 1.0f, 0.0f};
constexpr int kBarHeight = 41;  // odd: no scale of the scene divides it (canvas units)

class RenderScaleTest : public GlFixture {
protected:
    Camera* camera = nullptr;
    void SetUp() override {
        GlFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto& cam = SceneObject::Create("camera");
        cam.GetTransform().SetPosition({0, 0, -10});
        camera = &cam.AddComponent<Camera>();
        camera->backgroundColor = glm::vec4(kSky, 1);
        // A red unlit quad in the middle of the view.
        auto material = std::make_shared<Material>("unlit", glm::vec4(kQuad, 1));
        material->lit = false;
        auto& quad = SceneObject::Create("quad");
        quad.GetTransform().SetLocalScale(glm::vec3(2.0f));
        quad.AddComponent<MeshRenderer>(MeshFactory::Quad(), material);
        // A green UI bar across the top of the screen.
        auto& canvasObject = CreateUiObject("Canvas");
        canvasObject.AddComponent<Canvas>();
        auto& bar = CreateUiObject("bar", &canvasObject.GetTransform());
        auto& r = bar.GetTransformAs<RectTransform>();
        r.SetAnchors({0, 1}, {1, 1});
        r.SetPivot({0.5f, 1});
        r.SetSizeDelta({0, kBarHeight});
        bar.AddComponent<Image>().color = glm::vec4(kBar, 1);
    }
};

TEST_F(RenderScaleTest, TheSceneScalesAndTheUiStaysExact) {
    // The frame at full resolution: the bar's rows (the canvas scales its height) and the
    // sky row right below them are what every scale must reproduce byte for byte.
    renderer->SetRenderScale(1.0f);
    const Pixels full = Frame();
    int barBottom = kHeight;
    while (barBottom > 0 && Near(full.At(10, barBottom - 1), kBar, 0.01f))
        --barBottom;
    ASSERT_LT(barBottom, kHeight - 10) << "the bar shows at the top";
    ASSERT_GT(barBottom, kHeight / 2);
    ASSERT_TRUE(Near(full.At(10, barBottom - 1), kSky)) << "sky right below the bar";
    const size_t rowBytes = static_cast<size_t>(kWidth) * 4;
    auto topRows = [&](const Pixels& p) {
        return std::vector<uint8_t>(p.rgba.begin() + static_cast<ptrdiff_t>((barBottom - 1) * rowBytes),
                                    p.rgba.end());
    };

    for (const float scale : {1.0f, 0.625f, 0.5f, 0.25f}) {
        SCOPED_TRACE(scale);
        renderer->SetRenderScale(scale);
        Pixels p = Frame();
        ASSERT_EQ(p.width, kWidth);
        ASSERT_EQ(p.height, kHeight);
        EXPECT_FLOAT_EQ(renderer->RenderScale(), scale);
        // The quad where the camera sees it, the sky around it (its edges may blur).
        glm::vec3 centre = camera->WorldToScreenPoint({0, 0, 0});
        glm::ivec2 mid{static_cast<int>(centre.x), static_cast<int>(centre.y)};
        EXPECT_TRUE(Near(p.At(mid.x, mid.y), kQuad));
        EXPECT_EQ(p.Count(mid, 20, [](const glm::vec4& v) { return Near(v, kQuad); }), 40 * 40);
        EXPECT_TRUE(Near(p.At(5, 5), kSky));
        EXPECT_TRUE(Near(p.At(kWidth - 5, kHeight / 2), kSky));
        // The UI at full resolution, whatever the scene's scale.
        EXPECT_TRUE(topRows(p) == topRows(full));
        EXPECT_EQ(renderer->LastFrame().drawCalls, scale < 1.0f ? 3u : 2u)
            << "the quad, the bar and, below full resolution, the scene's stretch";
    }
}

TEST_F(RenderScaleTest, TheScaleIsClampedToWhatTheRendererDraws) {
    struct Case {
        float asked;
        float kept;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case c : {Case{0.75f, 0.75f}, Case{1.5f, 1.0f}, Case{0.1f, Renderer::kMinRenderScale},
                         Case{0.0f, Renderer::kMinRenderScale}, Case{-1.0f, Renderer::kMinRenderScale},
                         Case{nan, 1.0f}, Case{inf, 1.0f}}) {
        SCOPED_TRACE(c.asked);
        renderer->SetRenderScale(c.asked);
        EXPECT_FLOAT_EQ(renderer->RenderScale(), c.kept);
        Pixels p = Frame();
        EXPECT_TRUE(Near(p.At(5, 5), kSky)) << "a frame is drawn at any scale";
    }
}

TEST(AutomaticRenderScale, KeepsTheSceneWithinItsPixelBudget) {
    struct Case {
        int width, height;
        float scale;
    };
    for (const Case c : {Case{270, 480, 1.0f}, Case{540, 960, 0.625f}, Case{720, 1280, 0.5f},
                         Case{1080, 1920, 0.25f}, Case{4000, 8000, Renderer::kMinRenderScale},
                         Case{0, 0, 1.0f}, Case{1, 1, 1.0f}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const float s = Renderer::AutomaticRenderScale(c.width, c.height);
        EXPECT_FLOAT_EQ(s, c.scale);
        if (s > Renderer::kMinRenderScale) {
            const double pixels = (c.width * s) * static_cast<double>(c.height * s);
            EXPECT_LE(pixels, Renderer::kAutomaticScenePixels);
        }
    }
}

}  // namespace
