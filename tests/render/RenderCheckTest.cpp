// The render check: a small scene (a ring tower, a Chinese text, an image) drawn into a real
// GL ES context with no display, saved as a PNG, and checked where things should be: the
// picture is not blank, the text's area has text-coloured pixels, the tower's area
// tower-coloured ones, the image's area the image's colour.

#include "GlFixture.h"

#include "engine/ui/Ui.h"

#include <filesystem>

using namespace engine;
using render_test::GlFixture;
using render_test::Pixels;

namespace {

const glm::vec3 kTower{1.0f, 0.45f, 0.1f};  // orange pieces, lit
const glm::vec3 kText{1.0f, 1.0f, 1.0f};    // white text
const glm::vec3 kImage{0.9f, 0.1f, 0.9f};   // a magenta gauge
const glm::vec4 kSky{0.05f, 0.1f, 0.25f, 1};

// Screen rectangle of a UI element in pixels (bottom-left origin).
glm::ivec4 PixelRect(RectTransform& r) {
    glm::vec3 c[4];
    r.GetWorldCorners(c);
    return {static_cast<int>(c[0].x), static_cast<int>(c[0].y), static_cast<int>(c[2].x),
            static_cast<int>(c[2].y)};
}

class RenderCheckTest : public GlFixture {};

TEST_F(RenderCheckTest, TowerTextAndImageAreWhereTheyShouldBe) {
    // Camera above and in front of the hero's place, looking down the tower.
    auto& camObject = SceneObject::Create("Main Camera");
    camObject.GetTransform().SetPosition({0, 5, -8});
    camObject.GetTransform().LookAt({0, -1, -1.5f});
    Camera& camera = camObject.AddComponent<Camera>();
    camera.backgroundColor = kSky;
    auto& sun = SceneObject::Create("Light");
    sun.GetTransform().SetEulerAngles({50, -30, 0});
    sun.AddComponent<Light>();

    // Five platforms of 24 pieces with a gap each, around a column.
    auto piece = MeshFactory::RingSector(0.6f, 2.4f, -7.5f, 15, 0.4f);
    auto pieceMaterial = std::make_shared<Material>("platform", glm::vec4(kTower, 1));
    auto& tower = SceneObject::Create("Tower");
    for (int p = 0; p < 5; ++p) {
        for (int i = 0; i < 24; ++i) {
            if (i % 12 == 5)
                continue;
            auto& o = SceneObject::Create("piece", &tower.GetTransform());
            o.GetTransform().SetLocalPosition({0, 0.1f - 2.4f * p, 0});
            o.GetTransform().SetLocalEulerAngles({0, 15.0f * i + 40.0f * p, 0});
            o.AddComponent<MeshRenderer>(piece, pieceMaterial);
        }
    }
    auto& column = SceneObject::Create("Column", &tower.GetTransform());
    column.GetTransform().SetLocalPosition({0, -5, 0});
    column.AddComponent<MeshRenderer>(
        MeshFactory::Cylinder(0.5f, 12),
        std::make_shared<Material>("column", glm::vec4(0.45f, 0.5f, 0.6f, 1)));

    // The HUD: a title in Chinese at the top, a gauge near the bottom.
    auto& canvasObject = CreateUiObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    auto& title = CreateUiObject("finishLabel", &canvasObject.GetTransform());
    auto& titleRect = title.GetTransformAs<RectTransform>();
    titleRect.SetAnchors({0.5f, 1}, {0.5f, 1});
    titleRect.SetPivot({0.5f, 1});
    titleRect.SetSizeDelta({300, 60});
    titleRect.SetAnchoredPosition({0, -40});
    title.AddComponent<Text>("关卡 5 通过", 40, glm::vec4(kText, 1), TextAnchor::MiddleCenter);
    auto& gauge = CreateUiObject("timerFill", &canvasObject.GetTransform());
    auto& gaugeRect = gauge.GetTransformAs<RectTransform>();
    gaugeRect.SetAnchors({0.5f, 0}, {0.5f, 0});
    gaugeRect.SetSizeDelta({180, 16});
    gaugeRect.SetAnchoredPosition({0, 40});
    auto& image = gauge.AddComponent<Image>(
        Sprite::Create(TextureFactory::Solid(8, 8, glm::vec4(1))), glm::vec4(kImage, 1));
    image.type = ImageType::Filled;
    image.fillAmount = 0.5f;

    Pixels p;
    for (int i = 0; i < 3; ++i)
        p = Frame();
    const std::filesystem::path png =
        std::filesystem::path(RENDER_CHECK_OUTPUT) / "render-check.png";
    ASSERT_TRUE(ImageFile::WritePng(png, p.width, p.height, p.rgba, true));
    RecordProperty("screenshot", png.string());

    auto near = [](const glm::vec3& want, float tol) {
        return [want, tol](const glm::vec4& c) { return glm::length(glm::vec3(c) - want) < tol; };
    };
    // Not blank: neither one colour nor mostly sky.
    int sky = p.Count(0, 0, p.width, p.height, near(glm::vec3(kSky), 0.02f));
    EXPECT_LT(sky, p.width * p.height * 9 / 10);
    EXPECT_GT(sky, p.width * p.height / 20) << "the sky shows around the tower";

    const glm::ivec4 g = PixelRect(gaugeRect);

    // The text's area: white glyph pixels, and sky between them.
    glm::ivec4 t = PixelRect(titleRect);
    int area = (t.z - t.x) * (t.w - t.y);
    int white = p.Count(t.x, t.y, t.z, t.w, near(kText, 0.1f));
    EXPECT_GT(white, area / 40) << "glyphs drawn in the title's rectangle";
    EXPECT_GT(p.Count(t.x, t.y, t.z, t.w, near(glm::vec3(kSky), 0.05f)), area / 4);
    EXPECT_EQ(p.Count(0, 0, p.width, t.y - 4, near(kText, 0.05f)), 0)
        << "no text colour below the title";

    // The tower's area: around the top platform's front, in front of the column. Lit, the
    // pieces keep their hue: strong red, green about half of it, little blue.
    auto orange = [](const glm::vec4& c) {
        return c.r > 0.3f && c.g > 0.25f * c.r && c.g < 0.7f * c.r && c.b < 0.5f * c.g;
    };
    glm::vec3 front = camera.WorldToScreenPoint({0, 0, -1.6f});
    int fx = static_cast<int>(front.x), fy = static_cast<int>(front.y);
    int towerPixels = p.Count(fx - 40, fy - 20, fx + 40, fy + 20, orange);
    EXPECT_GT(towerPixels, 80 * 40 * 9 / 10) << "the tower's colour at the top platform";
    EXPECT_EQ(p.Count(0, p.height - 30, p.width, p.height, orange), 0)
        << "nothing of the tower above it, at the top edge";
    EXPECT_EQ(p.Count(g.x + 1, g.y + 1, (g.x + g.z) / 2 - 1, g.w - 1, orange), 0)
        << "the gauge's filled half covers the tower";

    // The image: magenta over the left half of its rectangle only (filled to 0.5).
    int mid = (g.x + g.z) / 2;
    int left = p.Count(g.x + 2, g.y + 2, mid - 2, g.w - 2, near(kImage, 0.05f));
    int right = p.Count(mid + 2, g.y + 2, g.z - 2, g.w - 2, near(kImage, 0.05f));
    EXPECT_EQ(left, (mid - 2 - g.x - 2) * (g.w - g.y - 4));
    EXPECT_EQ(right, 0);

    EXPECT_LT(renderer->LastFrame().drawCalls, 10u);
}

}  // namespace
