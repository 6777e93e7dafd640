// The settings fan-out in the real scene: three sub-buttons slide from behind the button to
// y = -95, -155 and -215 in 0.3 s and fold back, hidden only when they arrive; the highlight
// follows the state in the very call.

#include "engine/script/DebugRegistry.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/SettingsButton.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::GameHarness;

// 0.3 s is fifteen frames of 0.02 s.
constexpr double kDt = 0.02;
const char* const kSubButtons[] = {"SettongsOn", "ShowShop", "CoinsCallBack"};

glm::vec2 At(GameHarness& h, const char* name) {
    return h.Object(name).GetTransformAs<engine::RectTransform>().AnchoredPosition();
}
bool Shown(GameHarness& h, const char* name) {
    return h.Object(name).ActiveSelf();
}
SettingsButton& Fan(GameHarness& h) {
    return *h.Object("SettingsButton").GetComponent<SettingsButton>();
}

class SettingsButtonTest : public ::testing::Test {
protected:
    GameHarness h;
    void SetUp() override {
        h.StartAtLevel(2);
        h.LoadGame();
    }
};

TEST_F(SettingsButtonTest, FoldedAtTheStartWithTheHighlightHidden) {
    for (const char* name : kSubButtons) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Shown(h, name));
        EXPECT_EQ(At(h, name), glm::vec2(35.0f, -35.0f));
    }
    EXPECT_FALSE(Shown(h, "highlight"));
    EXPECT_FALSE(h.Click("SettongsOn", kDt)) << "a folded sub-button cannot be pressed";
}

TEST_F(SettingsButtonTest, FanningOutPlacesTheSubButtonsSixtyUnitsApart) {
    const float fannedY[] = {-95.0f, -155.0f, -215.0f};
    ASSERT_TRUE(h.Click("SettingsButton", kDt));
    EXPECT_TRUE(Shown(h, "highlight"));
    EXPECT_TRUE(Fan(h).Expanded());
    for (const char* name : kSubButtons) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Shown(h, name)) << "all start moving in the same frame";
    }
    h.RunFrames(8, kDt);  // 0.16 s in: on the way, the default ease past half the distance
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(kSubButtons[i]);
        const float y = At(h, kSubButtons[i]).y;
        EXPECT_LT(y, -35.0f + (fannedY[i] + 35.0f) * 0.5f);
        EXPECT_GT(y, fannedY[i]);
    }
    h.RunFrames(8, kDt);  // 0.32 s in
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(kSubButtons[i]);
        EXPECT_EQ(At(h, kSubButtons[i]), glm::vec2(35.0f, fannedY[i]));
    }
    ASSERT_TRUE(h.Click("SettongsOn", kDt)) << "a fanned-out sub-button can be pressed";
    EXPECT_TRUE(h.Object("settingsPanel").ActiveSelf());
}

TEST_F(SettingsButtonTest, FoldingSlidesBackAndHidesOnlyAtTheEnd) {
    auto& registry = h.Engine().Service<engine::DebugRegistry>();
    ASSERT_EQ(registry.Invoke("SettingsButton.Toggle", {}), "");
    h.RunFrames(16, kDt);
    ASSERT_EQ(registry.Invoke("SettingsButton.Toggle", {}), "");
    EXPECT_FALSE(Shown(h, "highlight")) << "in the same call, before anything moved";
    EXPECT_FALSE(Fan(h).Expanded());
    EXPECT_EQ(At(h, "CoinsCallBack"), glm::vec2(35.0f, -215.0f));
    h.RunFrames(10, kDt);  // 0.2 s: still sliding, still visible
    for (const char* name : kSubButtons) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Shown(h, name));
        EXPECT_LT(At(h, name).y, -35.0f);
    }
    h.RunFrames(6, kDt);  // 0.32 s: home and hidden
    for (const char* name : kSubButtons) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Shown(h, name));
        EXPECT_EQ(At(h, name), glm::vec2(35.0f, -35.0f));
    }
}

// Toggling again within 0.3 s: the later slide wins, and a fold overtaken by a fan-out does
// not hide the sub-buttons the fan-out brought out.
TEST(SettingsButtonToggleTest, TogglingAgainDuringASlideEndsInTheLatestState) {
    struct Case {
        const char* what;
        int toggles;   // one every 0.1 s, from folded
        bool expanded;
    };
    const Case cases[] = {
        {"out, then back during the slide", 2, false},
        {"out, back, and out again during the fold", 3, true},
        {"four quick toggles", 4, false},
    };
    const float fannedY[] = {-95.0f, -155.0f, -215.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness g;
        g.StartAtLevel(2);
        g.LoadGame();
        SettingsButton& fan = Fan(g);
        for (int i = 0; i < c.toggles; ++i) {
            fan.Toggle();
            g.RunFrames(5, kDt);
        }
        g.RunFrames(25, kDt);  // every slide and every fold's end has passed
        EXPECT_EQ(fan.Expanded(), c.expanded);
        EXPECT_EQ(Shown(g, "highlight"), c.expanded);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(kSubButtons[i]);
            EXPECT_EQ(Shown(g, kSubButtons[i]), c.expanded);
            EXPECT_EQ(At(g, kSubButtons[i]),
                      c.expanded ? glm::vec2(35.0f, fannedY[i]) : glm::vec2(35.0f, -35.0f));
        }
    }
}

TEST_F(SettingsButtonTest, TheHighlightChangesInTheCallBeforeAnyTweenRuns) {
    SettingsButton& fan = Fan(h);
    fan.Toggle();
    EXPECT_TRUE(Shown(h, "highlight"));
    EXPECT_EQ(At(h, "ShowShop"), glm::vec2(35.0f, -35.0f)) << "no frame has run yet";
    fan.Toggle();
    EXPECT_FALSE(Shown(h, "highlight"));
}

}  // namespace
