// Hit tests and button clicks driven by scripted pointer events, without a window.

#include "UiFixture.h"

using namespace engine;
using ui_test::UiFixture;

namespace {

// Sends scripted presses, moves and releases to a canvas and counts the clicks its buttons report.
// The tests cover what makes a click, which element takes the pointer when several overlap, and
// what PointerOverUi answers. Buttons from MakeButton share the counter clicks; tests that must
// tell buttons apart keep counters of their own. Events wait in a queue until a frame runs, so
// each check comes after a frame.
class UiInputTest : public UiFixture {
protected:
    int clicks = 0;
    // A 100 × 50 unit button in the middle of the screen (150 × 75 pixels at 270, 480).
    Button& MakeButton(const std::string& name, glm::vec2 anchored = {0, 0},
                       Transform* parent = nullptr) {
        auto& o = Element(name, anchored, {100, 50}, parent);
        // The image is what the pointer hits; the button on the same object then gets the click.
        o.AddComponent<Image>();
        return o.AddComponent<Button>([this] { ++clicks; });
    }
};

TEST_F(UiInputTest, PressAndReleaseOverTheButtonClicksIt) {
    // A click needs both the press and the release on the button. Its half width is 75 pixels, so
    // the right edge is at x 345 and the last case, at 346, misses it.
    struct Case {
        const char* what;
        glm::vec2 down, up;
        int finger;
        int clicks;
    } cases[] = {
        {"mouse tap on it", {270, 480}, {270, 480}, PointerEvent::kMouse, 1},
        {"finger tap on it", {300, 500}, {300, 500}, 0, 1},
        {"slid off before release", {270, 480}, {270, 100}, PointerEvent::kMouse, 0},
        {"pressed elsewhere, released on it", {270, 100}, {270, 480}, PointerEvent::kMouse, 0},
        {"just outside the edge", {270 + 76, 480}, {270 + 76, 480}, PointerEvent::kMouse, 0},
    };
    MakeButton("play");
    // All cases use the same button, so a press that ended without a click must not leak into the
    // next case.
    for (const Case& c : cases) {
        clicks = 0;
        Press(c.down, c.finger);
        // A slide is sent as its own event, one frame ahead of the release.
        if (c.up != c.down)
            MoveTo(c.up, c.finger);
        Release(c.up, c.finger);
        EXPECT_EQ(clicks, c.clicks) << c.what;
    }
}

TEST_F(UiInputTest, ADownAndUpInOneFrameClicks) {
    MakeButton("play");
    // Both events are queued before the frame runs, so a system that looked just at the final
    // pointer state would miss the press.
    Input().PushPointer({PointerEvent::Kind::Down, {270, 480}, PointerEvent::kMouse});
    Input().PushPointer({PointerEvent::Kind::Up, {270, 480}, PointerEvent::kMouse});
    h.RunFrames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiInputTest, DisabledInactiveOrNotInteractableButtonsDoNothing) {
    Button& b = MakeButton("play");
    // Each tap is stopped by a single cause, because the previous one is undone first.
    b.interactable = false;
    Tap({270, 480});
    b.interactable = true;
    b.SetEnabled(false);
    Tap({270, 480});
    b.SetEnabled(true);
    b.Owner().SetActive(false);
    Tap({270, 480});
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(UiSystem::PointerOverUi());
    b.Owner().SetActive(true);
    // With everything restored the count is exactly 1, so the blocked taps were dropped and not
    // saved up.
    Tap({270, 480});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiInputTest, TheTopmostTargetTakesThePointer) {
    int under = 0, over = 0;
    auto& a = Element("under", {0, 0}, {100, 50});
    a.AddComponent<Image>();
    a.AddComponent<Button>([&] { ++under; });
    // 20 units are 30 pixels, so this button covers x 225 to 375 and the lower one 195 to 345. A
    // tap at 270 is on both, and one at 200 only on the lower.
    auto& b = Element("over", {20, 0}, {100, 50});  // later sibling: drawn on top
    b.AddComponent<Image>();
    b.AddComponent<Button>([&] { ++over; });
    auto& label = Element("label", {0, 0}, {300, 300});
    label.AddComponent<Text>("关卡 1");  // texts do not catch pointers
    Tap({270, 480});
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    Tap({270 - 70, 480});  // only the lower button is there
    EXPECT_EQ(under, 1);
    // A plain image on top blocks the buttons below.
    auto& cover = Element("cover", {0, 0}, {300, 300});
    cover.AddComponent<Image>();
    Tap({270, 480});
    // Still 2 in total: the cover takes the tap although it has no button of its own.
    EXPECT_EQ(over + under, 2);
    // An image that is not a raycast target lets the tap through to the button below.
    cover.GetComponent<Image>()->raycastTarget = false;
    Tap({270, 480});
    EXPECT_EQ(over, 2);
}

TEST_F(UiInputTest, AGraphicInsideAButtonClicksTheButton) {
    Button& b = MakeButton("skin");
    // The icon lies over the button's own image and takes the hit. Having no button itself, it
    // passes the click to its parent.
    auto& icon = Element("icon", {0, 0}, {40, 40}, &b.GetTransform());
    icon.AddComponent<Image>();
    Tap({270, 480});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiInputTest, PointerOverUiPerPointerAndHeldForTheFrame) {
    auto& panel = Element("panel", {0, 0}, {100, 50});
    panel.AddComponent<Image>();
    panel.AddComponent<Button>([&] { panel.SetActive(false); });  // a click hides the panel
    MoveTo({270, 480});
    EXPECT_TRUE(UiSystem::PointerOverUi());
    MoveTo({10, 10});
    EXPECT_FALSE(UiSystem::PointerOverUi());

    // A finger down on the panel: over the UI by its id and as the primary pointer.
    Press({270, 480}, 3);
    EXPECT_TRUE(UiSystem::PointerOverUi(3));
    EXPECT_TRUE(UiSystem::PointerOverUi(PointerEvent::kMouse));
    EXPECT_FALSE(UiSystem::PointerOverUi(4)) << "no such finger";
    // Its release clicks and hides the panel; the answer of that frame still says "over".
    Input().PushPointer({PointerEvent::Kind::Up, {270, 480}, 3});
    h.RunFrames(1);
    EXPECT_FALSE(panel.ActiveSelf());
    EXPECT_TRUE(UiSystem::PointerOverUi());
    // The next frame looks again and finds the panel hidden.
    h.RunFrames(1);
    EXPECT_FALSE(UiSystem::PointerOverUi());
}

TEST_F(UiInputTest, AButtonThatDestroysItselfOnClick) {
    auto& o = Element("once", {0, 0}, {100, 50});
    o.AddComponent<Image>();
    // The callback reaches the object through this reference, which turns false once the object is
    // destroyed.
    Ref<SceneObject> ref(&o);
    o.AddComponent<Button>([&] {
        ++clicks;
        // Runs inside the button's own click callback, so handling of the click has to survive its
        // target being destroyed.
        Destroy(*ref);
    });
    Tap({270, 480});
    h.RunFrames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(ref);
    Tap({270, 480});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiInputTest, ElementsOfAnInactiveCanvasAreNotHit) {
    MakeButton("play");
    // The button's own object stays active; the inactive parent is enough to keep it from being
    // hit.
    canvasObject->SetActive(false);
    Tap({270, 480});
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(UiSystem::PointerOverUi());
}

TEST_F(UiInputTest, AHigherSortingOrderCanvasIsOnTop) {
    int back = 0, front = 0;
    auto& frontCanvasObject = CreateUiObject("Popup");
    frontCanvasObject.AddComponent<Canvas>().sortingOrder = 5;
    auto& f = Element("front", {0, 0}, {100, 50}, &frontCanvasObject.GetTransform());
    f.AddComponent<Image>();
    f.AddComponent<Button>([&] { ++front; });
    // Created after front, so the order of creation would put this button on top. The canvas's
    // sorting order has to win over it.
    auto& b = Element("back", {0, 0}, {100, 50});
    b.AddComponent<Image>();
    b.AddComponent<Button>([&] { ++back; });
    Tap({270, 480});
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 0);
}

}  // namespace
