// What the canvases hand to the renderer: quads in screen pixels, in hierarchy order, batched
// by texture; filled images, hidden elements, texts inside their rectangles; and the
// immediate-mode labels of the GUI pass.

#include "UiFixture.h"

#include "engine/render/TextureFactory.h"

using namespace engine;
using ui_test::UiFixture;

namespace {

// Checks the vertices, batches and colours that canvases and the immediate-mode GUI append to a
// ScreenDrawList for a 540 × 960 screen. Most tests place elements through the fixture and read
// the list from Draw(); the label test runs frames and asks the GUI system instead, and the last
// one follows a tween on an element's position. A quad is four consecutive vertices, so its index
// is also its place in the drawing order. Elements are placed in UI units around the canvas
// centre, while the expected values are pixels from the bottom left, at 1.5 pixels per unit.
class UiDrawTest : public UiFixture {
protected:
    // Fills a new list on each call, so a change to a component shows in the next call without a
    // frame being run. The size must match the fixture's screen for the expected pixels to hold.
    ScreenDrawList Draw() {
        ScreenDrawList out;
        UiSystem::Current().AppendOverlay(out, 540, 960);
        return out;
    }
    // Takes the minimum over all four corners, so the order in which a quad's corners are stored
    // does not matter. The index is not checked, which is why tests assert the number of vertices
    // first.
    static glm::vec2 QuadMin(const ScreenDrawList& d, size_t quad) {
        glm::vec2 lo(1e9f);
        for (int i = 0; i < 4; ++i)
            lo = glm::min(lo, d.vertices[quad * 4 + i].position);
        return lo;
    }
    static glm::vec2 QuadMax(const ScreenDrawList& d, size_t quad) {
        glm::vec2 hi(-1e9f);
        for (int i = 0; i < 4; ++i)
            hi = glm::max(hi, d.vertices[quad * 4 + i].position);
        return hi;
    }
};

TEST_F(UiDrawTest, ImagesBecomeQuadsInHierarchyOrderBatchedByTexture) {
    auto icons = TextureFactory::Solid(4, 4, glm::vec4(1));
    // 360 × 640 units is the whole canvas, so this quad has to span the screen from (0, 0) to
    // (540, 960).
    auto& bg = Element("background", {0, 0}, {360, 640});
    bg.AddComponent<Image>().color = {0, 0, 0, 0.5f};
    auto& a = Element("a", {-50, 0}, {20, 20});
    a.AddComponent<Image>();
    auto& b = Element("b", {50, 0}, {20, 20});
    b.AddComponent<Image>(Sprite::Create(icons));
    auto& hidden = Element("hidden", {0, 0}, {20, 20});
    hidden.AddComponent<Image>();
    hidden.SetActive(false);
    ScreenDrawList d = Draw();
    ASSERT_EQ(d.vertices.size(), 12u) << "three quads; the hidden one is not drawn";
    // Plain images share the white batch; the sprite starts its own.
    ASSERT_EQ(d.batches.size(), 2u);
    EXPECT_EQ(d.batches[0].texture, nullptr);
    // Six indices for each quad: the background and a, which both have no sprite.
    EXPECT_EQ(d.batches[0].indexCount, 12u);
    EXPECT_EQ(d.batches[1].texture, icons.get());
    EXPECT_EQ(QuadMin(d, 0), glm::vec2(0, 0));
    EXPECT_EQ(QuadMax(d, 0), glm::vec2(540, 960));
    EXPECT_EQ(d.vertices[0].color, ScreenDrawList::PackColor({0, 0, 0, 0.5f}));
    // a lies 50 units left of the centre, which is 75 pixels, and is 30 pixels wide, so its left
    // edge is at 180. The edge of b is at 330.
    EXPECT_NEAR(QuadMin(d, 1).x, 270 - 75 - 15, 1e-3f);
    EXPECT_NEAR(QuadMin(d, 2).x, 270 + 75 - 15, 1e-3f);
}

TEST_F(UiDrawTest, AFilledImageShowsItsFractionFromItsOrigin) {
    auto& gauge = Element("timer", {0, 0}, {180, 10});
    auto& img =
        gauge.AddComponent<Image>(Sprite::Create(TextureFactory::Solid(2, 2, glm::vec4(1))));
    img.type = ImageType::Filled;
    // Origin 0 fills from the left and 1 from the right. The bar is 270 pixels wide, so a quarter
    // from the right is 67.5 pixels, x 337.5 to 405, with u from 0.75 to 1: the texture is cut,
    // not squeezed.
    struct Case {
        float amount;
        int origin;
        float minX, maxX, uvMinX, uvMaxX;
    } cases[] = {
        {1.0f, 0, 270 - 135, 270 + 135, 0, 1},
        {0.5f, 0, 270 - 135, 270, 0, 0.5f},
        {0.25f, 1, 270 + 135 - 67.5f, 270 + 135, 0.75f, 1},
        {2.0f, 0, 270 - 135, 270 + 135, 0, 1},  // clamped
    };
    for (const Case& c : cases) {
        img.fillAmount = c.amount;
        img.fillOrigin = c.origin;
        ScreenDrawList d = Draw();
        ASSERT_EQ(d.vertices.size(), 4u) << c.amount;
        EXPECT_NEAR(QuadMin(d, 0).x, c.minX, 1e-3f) << c.amount;
        EXPECT_NEAR(QuadMax(d, 0).x, c.maxX, 1e-3f) << c.amount;
        float uvLo = 1e9f, uvHi = -1e9f;
        for (int i = 0; i < 4; ++i) {
            uvLo = std::min(uvLo, d.vertices[i].uv.x);
            uvHi = std::max(uvHi, d.vertices[i].uv.x);
        }
        EXPECT_NEAR(uvLo, c.uvMinX, 1e-5f);
        EXPECT_NEAR(uvHi, c.uvMaxX, 1e-5f);
    }
    // An empty fill gives no quad at all, not one of zero width.
    img.fillAmount = 0;
    EXPECT_TRUE(Draw().vertices.empty());
}

TEST_F(UiDrawTest, TextGlyphsLieInTheTextsRectangleAndUseTheAtlas) {
    auto& label = Element("percent", {0, 100}, {200, 40});
    auto& text =
        label.AddComponent<Text>("48% 完成率", 20, glm::vec4(1, 1, 0, 1), TextAnchor::MiddleCenter);
    ScreenDrawList d = Draw();
    ASSERT_EQ(d.batches.size(), 1u);
    EXPECT_EQ(d.batches[0].mode, ScreenTextureMode::Alpha);
    EXPECT_EQ(d.batches[0].texture, &text.ResolvedFont()->Atlas());
    EXPECT_EQ(d.vertices.size() / 4, 6u);  // 4 8 % 完 成 率, and no quad for the space
    // Inside 200 × 40 units around (0, 100): pixels x 120..420, y 600..660.
    for (const ScreenVertex& v : d.vertices) {
        // A pixel of slack on each side allows for glyph edges that reach just past the layout
        // box.
        EXPECT_GE(v.position.x, 120 - 1);
        EXPECT_LE(v.position.x, 420 + 1);
        EXPECT_GE(v.position.y, 600 - 1);
        EXPECT_LE(v.position.y, 660 + 1);
    }
    // Glyph height follows the canvas scale: 20 units are 30 pixels.
    float lo = 1e9f, hi = -1e9f;
    for (const ScreenVertex& v : d.vertices) {
        lo = std::min(lo, v.position.y);
        hi = std::max(hi, v.position.y);
    }
    // The ink height depends on the font, so it is only held to a range around the 30-pixel size.
    EXPECT_GT(hi - lo, 18);
    EXPECT_LT(hi - lo, 36);
    text.SetEnabled(false);
    EXPECT_TRUE(Draw().vertices.empty());
}

TEST_F(UiDrawTest, ATextsShadowOrOutlineIsDrawnUnderItsGlyphsAndFadesWithIt) {
    auto& label = Element("score", {0, 0}, {200, 60});
    auto& text = label.AddComponent<Text>("12", 30, glm::vec4(1), TextAnchor::MiddleCenter);
    // Reference positions, taken before an effect is set; the offsets of the copies are measured
    // against them.
    const ScreenDrawList plain = Draw();
    const size_t glyphs = plain.vertices.size() / 4;
    ASSERT_EQ(glyphs, 2u);
    text.effectColor = {0, 0, 0, 0.8f};
    text.effectDistance = {2, -2};  // UI units: 3 pixels at this canvas's 1.5 pixels per unit
    struct Case {
        TextEffect effect;
        // Copies are matched by their index, so this is also the order in which they are drawn: an
        // outline starts at the right and goes round counterclockwise. With two glyphs it makes 2
        // × 9 = 18 quads.
        std::vector<glm::vec2> offsets;  // of each copy under the glyphs, pixels
    } cases[] = {
        {TextEffect::None, {}},
        {TextEffect::Shadow, {{3, -3}}},
        {TextEffect::Outline,
         {{3, 0}, {3, 3}, {0, 3}, {-3, 3}, {-3, 0}, {-3, -3}, {0, -3}, {3, -3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.effect));
        text.effect = c.effect;
        // The text's alpha scales the effect's: 0.8 × 0.5 gives the 0.4 expected of the copies,
        // while the glyphs themselves get 0.5.
        text.color.a = 0.5f;  // halfway through a fade
        const ScreenDrawList d = Draw();
        ASSERT_EQ(d.vertices.size() / 4, glyphs * (c.offsets.size() + 1));
        for (size_t copy = 0; copy < c.offsets.size(); ++copy) {
            for (size_t g = 0; g < glyphs; ++g) {
                // A copy holds the whole text before the next one begins, so glyph 1 of copy 2 is
                // quad 2 × 2 + 1 = 5.
                const size_t quad = copy * glyphs + g;
                EXPECT_NEAR(QuadMin(d, quad).x - QuadMin(plain, g).x, c.offsets[copy].x, 1e-3f);
                EXPECT_NEAR(QuadMin(d, quad).y - QuadMin(plain, g).y, c.offsets[copy].y, 1e-3f);
                EXPECT_EQ(d.vertices[quad * 4].color, ScreenDrawList::PackColor({0, 0, 0, 0.4f}))
                    << "the effect's alpha times the text's";
            }
        }
        // The glyphs themselves come last, on top, unmoved.
        const size_t first = c.offsets.size() * glyphs;
        for (size_t g = 0; g < glyphs; ++g) {
            EXPECT_EQ(QuadMin(d, first + g), QuadMin(plain, g));
            EXPECT_EQ(d.vertices[(first + g) * 4].color,
                      ScreenDrawList::PackColor({1, 1, 1, 0.5f}));
        }
    }
}

// Draws a two-line label the way a frame-rate overlay does.
class FpsLabel : public Component {
public:
    void OnGui() override {
        // A copy of the skin's style. Setting the alignment through a reference would change the
        // skin itself, which the test below checks for.
        GuiStyle style = Gui::Skin().label;
        style.alignment = TextAnchor::MiddleLeft;
        // The rectangle is in pixels from the top left and is not scaled by a canvas.
        Gui::Label({10, 10, 400, 40}, "16.6667 ms\n60 fps", style);
    }
};

TEST_F(UiDrawTest, ImmediateLabelsAreCollectedEachGuiPassAndDrawnInScreenPixels) {
    auto& o = SceneObject::Create("fps");
    auto& label = o.AddComponent<FpsLabel>();
    h.Engine().SetRendering(true);
    h.RunFrames(1);
    GuiSystem& gui = h.Engine().Service<GuiSystem>();
    ASSERT_EQ(gui.Labels().size(), 1u);
    EXPECT_EQ(gui.Labels()[0].text, "16.6667 ms\n60 fps");
    EXPECT_EQ(gui.Labels()[0].style.alignment, TextAnchor::MiddleLeft);
    EXPECT_EQ(Gui::Skin().label.alignment, TextAnchor::UpperLeft) << "the skin is not changed";
    h.RunFrames(2);
    EXPECT_EQ(gui.Labels().size(), 1u) << "each pass replaces the last";

    ScreenDrawList d;
    gui.AppendOverlay(d, 540, 960);
    ASSERT_FALSE(d.vertices.empty());
    // The label box is x 10..410, y 10..50 from the top: 910..950 from the bottom.
    for (const ScreenVertex& v : d.vertices) {
        EXPECT_GE(v.position.x, 10 - 1);
        EXPECT_LE(v.position.x, 410);
        // The vertical slack is larger than the horizontal, because two lines centred in a box 40
        // pixels high may stick out above and below it.
        EXPECT_GE(v.position.y, 910 - 8);
        EXPECT_LE(v.position.y, 950 + 8);
    }
    label.SetEnabled(false);
    // The collected labels stay until the next GUI pass replaces them, so a frame has to run
    // before the disabled label is gone.
    h.RunFrames(1);
    EXPECT_TRUE(gui.Labels().empty());
}

TEST_F(UiDrawTest, AnchoredPositionTweenMovesTheElementAndDiesWithIt) {
    auto& sub = Element("sub", {35, -35}, {50, 50});
    auto& r = sub.GetTransformAs<RectTransform>();
    UiTweens::AnchoredPosition(r, {35, -95}, 0.3);
    // Halfway through, the position is only required to lie between the two ends, so the test does
    // not depend on the easing curve.
    h.RunFor(0.15);
    EXPECT_LT(r.AnchoredPosition().y, -35);
    EXPECT_GT(r.AnchoredPosition().y, -95);
    // Brings the total to 0.35 seconds, past the tween's 0.3, so the element must have arrived.
    h.RunFor(0.2);
    EXPECT_NEAR(r.AnchoredPosition().y, -95, 1e-4f);
    // No frame runs between this and Destroy, so the tween is still under way when its target
    // goes. The reference r must not be used after that.
    UiTweens::AnchoredPosition(r, {0, 0}, 1.0);
    Destroy(sub);
    h.RunFor(1.1);  // the tween of a destroyed element is dropped quietly
    EXPECT_EQ(Tweens::Manager().ActiveCount(), 0u);
}

}  // namespace
