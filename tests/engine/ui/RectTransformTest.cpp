// Rect transform layout under a canvas: anchors, pivots, sizes and positions in screen pixels,
// moves in world space, and what stays put when the screen or a parent changes size.

#include "UiFixture.h"

#include "engine/tween/Tween.h"

using namespace engine;
using ui_test::UiFixture;

namespace {

// Screen rectangle (pixels, bottom-left origin) of an element.
engine::Rect ScreenRect(const RectTransform& r) {
    glm::vec3 c[4];
    r.GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

void ExpectRect(const engine::Rect& got, const engine::Rect& want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.width, want.width, tol);
    EXPECT_NEAR(got.height, want.height, tol);
}

class RectTransformTest : public UiFixture {};

TEST_F(RectTransformTest, CanvasScaleBlendsWidthAndHeight) {
    struct Case {
        glm::vec2 screen;
        float match;
        float scale;
    } cases[] = {
        {{540, 960}, 0.5f, 1.5f},    // the default window
        {{1080, 1920}, 0.5f, 3.0f},  // a phone
        {{360, 640}, 0.5f, 1.0f},
        {{720, 640}, 0.0f, 2.0f},  // wide: matching the width
        {{720, 640}, 1.0f, 1.0f},  // matching the height
        {{720, 640}, 0.5f, std::sqrt(2.0f)},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Canvas::ScaleFor(c.screen, {360, 640}, c.match), c.scale, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
    EXPECT_NEAR(canvas->ScaleFactor(), 1.5f, 1e-6f);
    EXPECT_NEAR(canvas->Size().x, 360, 1e-3f);
    EXPECT_NEAR(canvas->Size().y, 640, 1e-3f);
    ExpectRect(ScreenRect(*canvas->GetRectTransform()), {0, 0, 540, 960});
}

TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheRectangle) {
    struct Case {
        const char* what;
        glm::vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        engine::Rect pixels;  // expected on the 540 × 960 screen (1.5 px per unit)
    } cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {270 - 75, 480 - 37.5f, 150, 75}},
        {"top-left corner, 10 units in",
         {0, 1},
         {0, 1},
         {0, 1},
         {10, -10},
         {400, 40},
         {15, 960 - 15 - 60, 600, 60}},
        {"bottom-right corner",
         {1, 0},
         {1, 0},
         {1, 0},
         {-5, 5},
         {50, 50},
         {540 - 7.5f - 75, 7.5f, 75, 75}},
        {"stretched over everything",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {0, 0, 540, 960}},
        {"stretched with 10-unit margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -20},
         {15, 15, 510, 930}},
        {"a top bar, 80 units high",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 0},
         {0, 80},
         {0, 960 - 120, 540, 120}},
    };
    for (const Case& c : cases) {
        auto& o = CreateUiObject(c.what, Root());
        auto& r = o.GetTransformAs<RectTransform>();
        r.SetAnchors(c.anchorMin, c.anchorMax);
        r.SetPivot(c.pivot);
        r.SetSizeDelta(c.sizeDelta);
        r.SetAnchoredPosition(c.anchored);
        SCOPED_TRACE(c.what);
        ExpectRect(ScreenRect(r), c.pixels);
        EXPECT_NEAR(r.AnchoredPosition().x, c.anchored.x, 1e-4f);
        EXPECT_NEAR(r.AnchoredPosition().y, c.anchored.y, 1e-4f);
    }
}

TEST_F(RectTransformTest, WorldMovesAreInPixelsAndShowInTheAnchoredPosition) {
    auto& title = Element("title", {0, 100}, {200, 40});
    auto& r = title.GetTransformAs<RectTransform>();
    const glm::vec3 start = r.Position();
    EXPECT_NEAR(start.x, 270, 1e-3f);
    EXPECT_NEAR(start.y, 480 + 150, 1e-3f);
    // 300 world units up is 300 pixels, 200 UI units at this scale.
    r.SetPosition(start + glm::vec3(0, 300, 0));
    EXPECT_NEAR(r.AnchoredPosition().y, 300, 1e-3f);
    EXPECT_NEAR(r.AnchoredPosition().x, 0, 1e-3f);
}

TEST_F(RectTransformTest, WorldYTweenEndsAtItsTarget) {
    auto& title = Element("title", {0, 0}, {200, 40});
    auto& r = title.GetTransformAs<RectTransform>();
    float y = r.Position().y;
    Tweens::MoveY(r, y + 300, 0.8).From();
    EXPECT_NEAR(r.Position().y, y + 300, 1e-3f);
    h.RunFor(0.9);
    EXPECT_NEAR(r.Position().y, y, 1e-3f);
    EXPECT_NEAR(r.AnchoredPosition().y, 0, 1e-3f);
}

TEST_F(RectTransformTest, AResizedScreenKeepsAnchoredPositions) {
    auto& corner = CreateUiObject("fps", Root());
    auto& r = corner.GetTransformAs<RectTransform>();
    r.SetAnchors({0, 1}, {0, 1});
    r.SetPivot({0, 1});
    r.SetSizeDelta({100, 20});
    r.SetAnchoredPosition({10, -10});
    Screen::SetSize(1080, 1920);
    h.RunFrames(1);
    EXPECT_NEAR(canvas->ScaleFactor(), 3.0f, 1e-5f);
    ExpectRect(ScreenRect(r), {30, 1920 - 30 - 60, 300, 60});
    EXPECT_NEAR(r.AnchoredPosition().x, 10, 1e-4f);
    // A landscape window: the element stays at the top-left corner.
    Screen::SetSize(960, 540);
    h.RunFrames(1);
    float s = canvas->ScaleFactor();
    EXPECT_NEAR(ScreenRect(r).x, 10 * s, 1e-3f);
    EXPECT_NEAR(ScreenRect(r).y + ScreenRect(r).height, 540 - 10 * s, 1e-3f);
}

TEST_F(RectTransformTest, AParentsNewSizeCarriesItsChildren) {
    // A gauge 180 units wide whose fill stretches over its left part.
    auto& bar = Element("bar", {0, 0}, {180, 20});
    auto& fillObject = CreateUiObject("fill", &bar.GetTransform());
    auto& fill = fillObject.GetTransformAs<RectTransform>();
    fill.SetAnchors({0, 0}, {1, 1});
    fill.SetSizeDelta({0, 0});
    auto& endMark = CreateUiObject("end", &bar.GetTransform());
    auto& mark = endMark.GetTransformAs<RectTransform>();
    mark.SetAnchors({1, 0.5f}, {1, 0.5f});
    mark.SetSizeDelta({4, 4});
    mark.SetAnchoredPosition({0, 0});
    bar.GetTransformAs<RectTransform>().SetSizeDelta({90, 20});
    EXPECT_NEAR(fill.Size().x, 90, 1e-4f);
    EXPECT_NEAR(ScreenRect(fill).width, 135, 1e-3f);
    // The mark stays at the bar's right edge.
    EXPECT_NEAR(mark.Position().x, 270 + 45 * 1.5f, 1e-3f);
}

TEST_F(RectTransformTest, ACopyUnderAnotherParentKeepsItsAnchoredPosition) {
    auto& left = Element("left", {-100, 0}, {100, 100});
    auto& right = Element("right", {100, 0}, {100, 200});
    auto& button = CreateUiObject("button", &left.GetTransform());
    auto& br = button.GetTransformAs<RectTransform>();
    br.SetAnchors({0, 1}, {0, 1});
    br.SetSizeDelta({20, 20});
    br.SetAnchoredPosition({10, -10});
    button.SetActive(false);
    SceneObject& copy = h.Engine().Instantiate(button, &right.GetTransform());
    h.RunFrames(1);
    auto& cr = copy.GetTransformAs<RectTransform>();
    EXPECT_NEAR(cr.AnchoredPosition().x, 10, 1e-4f);
    EXPECT_NEAR(cr.AnchoredPosition().y, -10, 1e-4f);
    // Its pivot (the centre) 10 units in from the top-left corner of its new parent, whose
    // corner is at (50, 100) units from the screen's centre: the rectangle spans x 50..70 and
    // y 80..100 units.
    ExpectRect(ScreenRect(cr), {270 + 50 * 1.5f, 480 + 80 * 1.5f, 30, 30});
}

TEST_F(RectTransformTest, OneLayoutStepPlacesAsTheSettersOneAfterAnother) {
    // Each layout is given to an element with children in place, once through SetLayout and
    // once through the setters in turn; the setters are the reference. Below each element: a
    // child stretched over it, a corner child, a grandchild in that corner, and a rect under
    // a plain transform (placed in a zero-sized frame).
    struct Case {
        const char* what;
        RectLayout layout;
    } cases[] = {
        {"the defaults", {}},
        {"a point anchor off-centre",
         {{0.2f, 0.8f}, {0.2f, 0.8f}, {0.3f, 0.6f}, {12, -7}, {80, 30}}},
        {"stretched with margins", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {3, 4}, {-20, -10}}},
        {"a top bar", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {0, 60}}},
        {"anchors apart, pivot outside",
         {{0.1f, 0.3f}, {0.7f, 0.4f}, {1.5f, -0.5f}, {-9, 2}, {5, 25}}},
    };
    auto withChildren = [&](const char* name) -> RectTransform& {
        auto& r = Element(name, {30, -40}, {200, 120}).GetTransformAs<RectTransform>();
        RectLayout stretch{{0, 0}, {1, 1}, {0.5f, 0.5f}, {1, 2}, {-8, -6}};
        CreateUiObject("stretch", &r, stretch);
        RectLayout corner{{1, 0}, {1, 0}, {1, 0}, {-4, 6}, {40, 20}};
        auto& c = CreateUiObject("corner", &r, corner).GetTransformAs<RectTransform>();
        CreateUiObject("inCorner", &c, {{0, 1}, {0, 1}, {0, 1}, {2, -3}, {10, 10}});
        // Moved in world space since it was placed (a tween): the layout step takes that up.
        c.SetPosition(c.Position() + glm::vec3(7, -3, 0));
        SceneObject& plain = SceneObject::Create("plain", &r);
        CreateUiObject("underPlain", &plain.GetTransform(),
                       {{1, 1}, {1, 1}, {0, 0}, {5, 5}, {8, 8}});
        return r;
    };
    // The rect under the plain transform, which no layout of the element moves.
    auto underPlain = [](RectTransform& r) -> const glm::vec3& {
        return r.Find("plain")->GetChild(0).LocalPosition();
    };
    auto localPositions = [](Transform& t) {
        std::vector<glm::vec3> out{t.LocalPosition()};
        std::vector<Transform*> open{&t};
        while (!open.empty()) {
            Transform* at = open.back();
            open.pop_back();
            for (Transform* c : at->Children()) {
                out.push_back(c->LocalPosition());
                open.push_back(c);
            }
        }
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform& stepwise = withChildren("stepwise");
        stepwise.SetAnchors(c.layout.anchorMin, c.layout.anchorMax);
        stepwise.SetPivot(c.layout.pivot);
        stepwise.SetSizeDelta(c.layout.sizeDelta);
        stepwise.SetAnchoredPosition(c.layout.anchoredPosition);
        RectTransform& atOnce = withChildren("atOnce");
        const glm::vec3 unmoved = underPlain(atOnce);
        atOnce.SetLayout(c.layout);
        EXPECT_EQ(underPlain(atOnce), unmoved);
        EXPECT_EQ(localPositions(atOnce), localPositions(stepwise));
        EXPECT_EQ(atOnce.Size(), stepwise.Size());
        EXPECT_EQ(atOnce.AnchoredPosition(), c.layout.anchoredPosition);
        // A new element with the layout lands where one given it afterwards does.
        auto& made = CreateUiObject("made", Root(), c.layout).GetTransformAs<RectTransform>();
        auto& later = CreateUiObject("later", Root()).GetTransformAs<RectTransform>();
        later.SetLayout(c.layout);
        EXPECT_EQ(made.LocalPosition(), later.LocalPosition());
        EXPECT_EQ(made.Size(), later.Size());
    }
}

TEST_F(RectTransformTest, HitAreaTurnsAndScalesWithTheElement) {
    auto& glow = Element("glow", {0, 0}, {100, 20});
    auto& r = glow.GetTransformAs<RectTransform>();
    // Turned a quarter: the long side is vertical now.
    r.SetLocalEulerAngles({0, 0, 90});
    EXPECT_TRUE(r.ContainsScreenPoint({270, 480 + 70}));
    EXPECT_FALSE(r.ContainsScreenPoint({270 + 70, 480}));
    r.SetLocalScale({0, 0, 0});
    EXPECT_FALSE(r.ContainsScreenPoint({270, 480}));
}

// A canvas fitted while its elements are still to be built (the scene's builders do this) places
// them where one fitted only when it wakes does, on every screen shape.
TEST(CanvasFitTest, FittedBeforeItsElementsAreBuiltOrOnWakingPlacesThemAlike) {
    struct Case {
        int width, height;
    } cases[] = {
        {540, 960},    // the default window
        {1080, 1920},  // a phone
        {960, 540},    // landscape
        {333, 777},    // an odd size: a fractional scale
    };
    struct Built {
        Canvas* canvas = nullptr;
        RectTransform* badge = nullptr;  // point-anchored in a corner
        RectTransform* inset = nullptr;  // stretched over a stretched panel, with margins
    };
    auto buildUnder = [](Canvas& canvas) {
        Built out;
        out.canvas = &canvas;
        Transform* root = &canvas.GetTransform();
        out.badge =
            &CreateUiObject("badge", root, {{1, 1}, {1, 1}, {0.5f, 0.5f}, {-30, -40}, {48, 24}})
                 .GetTransformAs<RectTransform>();
        SceneObject& panel =
            CreateUiObject("panel", root, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        out.inset = &CreateUiObject("inset", &panel.GetTransform(),
                                    {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 12}, {-24, -60}})
                         .GetTransformAs<RectTransform>();
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        testing_support::EngineHarness h{EngineSettings{1, 0.02f, c.width, c.height}};
        Built early, late;
        {
            ConstructionScope scene;
            Canvas& fitted = CreateUiObject("early").AddComponent<Canvas>();
            fitted.Fit(Screen::Width(), Screen::Height());
            early = buildUnder(fitted);
            late = buildUnder(CreateUiObject("late").AddComponent<Canvas>());
        }
        h.RunFrames(1);
        EXPECT_FLOAT_EQ(early.canvas->ScaleFactor(), late.canvas->ScaleFactor());
        EXPECT_NEAR(late.canvas->ScaleFactor(),
                    Canvas::ScaleFor({c.width, c.height}, {360, 640}, 0.5f), 1e-6f);
        for (auto [got, want] :
             {std::pair{early.badge, late.badge}, std::pair{early.inset, late.inset}}) {
            ExpectRect(ScreenRect(*got), ScreenRect(*want));
        }
    }
}

}  // namespace
