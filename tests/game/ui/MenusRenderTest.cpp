// The start menu, the settings fan-out, the settings panel, the rate prompt and the frame-rate
// overlays drawn by the real renderer in a GL ES context without a display. The pictures are
// saved beside this test's binary for a person to look at (start_menu.png,
// settings_fanned_out.png, settings_sound_off.png, rate_prompt.png, fps_overlays.png).

#include "ScreenPictureTest.h"

#include "engine/script/HeadlessRunner.h"
#include "engine/script/ScriptRunner.h"
#include "game/scene/MenuSettings.h"
#include "game/ui/MainMenu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using testing_support::GameHarness;
using testing_support::Pixels;
using testing_support::PixelRect;
// Each test brings the scene to one screen state, runs frames of 0.02 s, reads the last one back
// as pixels and asks what share of a control's rectangle passes a loose colour predicate. A large
// share (0.3 to 0.5) proves a fill, a small one (0.02 to 0.05) a caption or thin shape, and an
// upper bound proves that something is not drawn. The fixture only picks the level; each test
// loads the scene itself, so settings or a script runner can be put in place first.
constexpr int kHeight = testing_support::kScreenHeight;
constexpr double kDt = testing_support::kScreenFrameSeconds;

bool Bluish(glm::vec3 c) {
    return c.b > 0.55f && c.r < 0.4f;
}
// Red above 0.5 keeps this apart from Bluish, which needs red below 0.4, so no pixel counts as
// both.
bool Purplish(glm::vec3 c) {
    return c.r > 0.5f && c.b > 0.7f && c.g < 0.45f;
}
bool Greenish(glm::vec3 c) {
    return c.g > 0.5f && c.r < 0.4f && c.b < 0.5f;
}
// Green and blue must both lie close to red: (0.5, 0.5, 0.5) passes, while (0.5, 0.5, 0.7) fails
// because blue is 0.2 away. The red range shuts out white captions and dark backgrounds.
bool Greyish(glm::vec3 c) {
    return c.r > 0.35f && c.r < 0.6f && std::abs(c.r - c.b) < 0.12f && std::abs(c.r - c.g) < 0.1f;
}
bool Goldish(glm::vec3 c) {
    return c.r > 0.8f && c.g > 0.6f && c.b < 0.45f;
}
bool Whiteish(glm::vec3 c) {
    return c.r > 0.8f && c.g > 0.8f && c.b > 0.8f;
}

class MenusRenderTest : public testing_support::ScreenPictureTest {
protected:
    void SetUp() override {
        ScreenPictureTest::SetUp();
        h.StartAtLevel(3);
    }
};

TEST_F(MenusRenderTest, TheStartMenuShowsTheMenuButtonAndTheCoinsControl) {
    h.LoadGame();
    Frames(2);
    Pixels p = Frame("start_menu.png");
    EXPECT_GT(p.Share(PixelRect(h.Object("VIdeOAD"), 4), Bluish), 0.5);
    EXPECT_GT(p.Share(PixelRect(h.Object("VIdeOAD"), 4), Whiteish), 0.02) << "its caption";
    EXPECT_GT(p.Share(PixelRect(h.Object("SettingsButton"), 8), Whiteish), 0.05)
        << "the three bars of the menu button";
    // The hidden button still has a rectangle to measure. A little blue from whatever is drawn
    // there is tolerated, hence a bound of 5 % and not zero.
    EXPECT_LT(p.Share(PixelRect(h.Object("SettongsOn"), 8), Bluish), 0.05)
        << "folded sub-buttons are hidden";
}

TEST_F(MenusRenderTest, TheFannedOutSubButtonsStandBelowTheMenuButton) {
    h.LoadGame();
    h.Engine().Service<engine::DebugRegistry>().Invoke("SettingsButton.Toggle", {});
    Frames(20);  // 0.4 s: every slide has ended
    Pixels p = Frame("settings_fanned_out.png");
    struct Case {
        const char* control;
        bool (*colour)(glm::vec3);
    };
    const Case cases[] = {
        {"SettongsOn", Bluish}, {"ShowShop", Purplish}, {"CoinsCallBack", Bluish}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        EXPECT_GT(p.Share(PixelRect(h.Object(c.control), 8), c.colour), 0.4);
        EXPECT_GT(p.Share(PixelRect(h.Object(c.control), 8), Whiteish), 0.02) << "its caption";
    }
    EXPECT_GT(p.Share(PixelRect(h.Object("highlight")), Goldish), 0.05) << "the ring shows";
}

TEST_F(MenusRenderTest, TheSettingsPanelShowsEachSwitchInItsState) {
    h.LoadGame();
    MainMenu::instance->SettongsOn();
    // Only the sound is turned off, so one picture holds both switch states: grey for soundOff,
    // green for the untouched musicOn.
    MainMenu::instance->SoundOff();
    Frames(2);
    Pixels p = Frame("settings_sound_off.png");
    EXPECT_GT(p.Share(PixelRect(h.Object("soundOff"), 3), Greyish), 0.5);
    EXPECT_GT(p.Share(PixelRect(h.Object("musicOn"), 3), Greenish), 0.5);
    EXPECT_GT(p.Share(PixelRect(h.Object("SettongsOff"), 3), Whiteish), 0.02) << "its caption";
    EXPECT_GT(p.Share(PixelRect(h.Object("settingsTitle")), Goldish), 0.02);
}

TEST_F(MenusRenderTest, TheRatePromptOpenedByAScriptShowsTheChosenStars) {
    // Three stars leave the prompt open for the picture; five would close it in the same call.
    engine::ScriptParseResult parsed = engine::ParseScript(
        R"({"events": [{"frame": 2, "call": "RateMenu.DebugOpen"},
                       {"frame": 3, "call": "RateMenu.SetStars", "args": [3]}]})");
    ASSERT_TRUE(parsed.script) << parsed.error;
    engine::ScriptRunner runner(h.Engine(), *parsed.script);
    h.Engine().scenes.LoadSceneImmediately("SampleScene");
    ASSERT_EQ(runner.CheckCalls(), "");
    engine::HeadlessRunner headless(h.Engine());
    runner.Run(headless, 3, kDt, {});
    h.Engine().SetRendering(true);  // the headless runner turned it off
    Pixels p = Frame("rate_prompt.png");
    // Stars 1 to 3 must be clearly gold and 4 and 5 almost free of it. A share between 0.02 and
    // 0.3 fails for either kind, so a half-drawn star cannot pass.
    for (int star = 1; star <= 5; ++star) {
        SCOPED_TRACE(star);
        const double gold =
            p.Share(PixelRect(h.Object("star" + std::to_string(star)), 10), Goldish);
        if (star <= 3)
            EXPECT_GT(gold, 0.3);
        else
            EXPECT_LT(gold, 0.02);
    }
    EXPECT_GT(p.Share(PixelRect(h.Object("Yes"), 3), Greenish), 0.5) << "the confirm control";
    EXPECT_GT(p.Share(PixelRect(h.Object("titleText")), Goldish), 0.02);
}

TEST_F(MenusRenderTest, BothFrameRateOverlaysDrawTheirText) {
    MenuSettings& settings = h.Engine().Service<MenuSettings>();
    settings.fpsDisplay = true;
    settings.showFps = true;
    h.LoadGame();
    Frames(40);  // 0.8 s: both windows have ended at least once
    Pixels p = Frame("fps_overlays.png");
    EXPECT_GT(p.Share(PixelRect(h.Object("FPSDisplay")), Whiteish), 0.03);
    // ShowFps draws at (10, 10) from the top-left corner, two lines in 400 x 40 pixels.
    const glm::ivec4 gui{10, kHeight - 50, 130, kHeight - 10};
    // Rectangles count y from the bottom, so 10 to 50 pixels from the top become 910 to 950 of
    // 960. The width is cut to 120 of the 400 pixels so the empty right part does not thin out the
    // share.
    EXPECT_GT(p.Share(gui, Whiteish), 0.03);
}

}  // namespace
