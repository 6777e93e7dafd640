// The two frame-rate overlays in the real scene: their windows (a quarter second of real time
// for ShowFps, half a second of unscaled frame time for FPSDisplay, each closing only strictly
// past its end), their texts, and the global time scale, which neither looks at. Also the number
// patterns the texts are made with.

#include "engine/core/Time.h"
#include "engine/ui/GuiSystem.h"
#include "game/scene/MenuSettings.h"
#include "game/ui/FPSDisplay.h"
#include "game/ui/NumberPattern.h"
#include "game/ui/ShowFps.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using testing_support::GameHarness;

const std::string kAuthored = "-- ms (-- fps)";

struct WindowCase {
    const char* what;
    double dt;
    int frames;  // counted from the scene's first frame
    std::string showFps;
    std::string fpsDisplay;
};

TEST(FpsOverlaysTest, WindowsCloseStrictlyPastTheirEndInRealTime) {
    const WindowCase cases[] = {
        {"ShowFps at exactly 0.25 s after its set-up: still open", 0.125, 3, "", kAuthored},
        {"ShowFps past 0.25 s (4 frames in 0.375 s); FPSDisplay at exactly 0.5 s", 0.125, 4,
         "93.75 ms\n10.7 fps", kAuthored},
        {"FPSDisplay past 0.5 s (5 frames in 0.625 s); ShowFps's next window open", 0.125, 5,
         "93.75 ms\n10.7 fps", "125.0 ms (8 fps)"},
        {"one second at 60 frames per second", 1.0 / 60.0, 60, "16.6667 ms\n60 fps",
         "16.7 ms (60 fps)"},
        {"one second at 40 frames per second", 0.025, 40, "25 ms\n40 fps", "25.0 ms (40 fps)"},
    };
    for (float timeScale : {1.0f, 0.0f}) {
        for (const WindowCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", time scale " + std::to_string(timeScale));
            GameHarness h;
            MenuSettings& settings = h.Engine().Service<MenuSettings>();
            settings.fpsDisplay = true;
            settings.showFps = true;
            h.StartAtLevel(2);
            h.Engine().scenes.LoadSceneImmediately("SampleScene");
            engine::Time::SetTimeScale(timeScale);
            h.RunFrames(c.frames, c.dt);
            EXPECT_EQ(h.Object("ShowFps").GetComponent<ShowFps>()->Text(), c.showFps);
            EXPECT_EQ(h.Object("FPSDisplay").GetComponent<engine::Text>()->text, c.fpsDisplay);
        }
    }
}

TEST(FpsOverlaysTest, ShowFpsDrawsItsTextMiddleLeftInTheTopLeftCorner) {
    GameHarness h;
    h.Engine().Service<MenuSettings>().showFps = true;
    h.StartAtLevel(2);
    h.LoadGame();
    h.RunFrames(60);  // past the first window, which counts its opening frame too
    engine::GuiSkin& skin = h.Engine().Service<engine::GuiSystem>().skin;
    skin.label.fontSize = 21;
    ShowFps& overlay = *h.Object("ShowFps").GetComponent<ShowFps>();
    overlay.OnGui();
    const auto& labels = h.Engine().Service<engine::GuiSystem>().Labels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, overlay.Text());
    EXPECT_EQ(labels[0].text, "16.6667 ms\n60 fps");
    EXPECT_EQ(labels[0].rect.x, 10.0f);
    EXPECT_EQ(labels[0].rect.y, 10.0f);
    EXPECT_EQ(labels[0].rect.width, 400.0f);
    EXPECT_EQ(labels[0].rect.height, 40.0f);
    EXPECT_EQ(labels[0].style.alignment, engine::TextAnchor::MiddleLeft);
    EXPECT_EQ(labels[0].style.fontSize, 21) << "a copy of the skin's label style";
    EXPECT_EQ(skin.label.alignment, engine::TextAnchor::UpperLeft) << "the skin is untouched";
}

TEST(FpsOverlaysTest, TheOverlaysAreInTheSceneOnlyWhenAskedFor) {
    for (int mask = 0; mask < 4; ++mask) {
        SCOPED_TRACE(mask);
        GameHarness h;
        MenuSettings& settings = h.Engine().Service<MenuSettings>();
        settings.fpsDisplay = (mask & 1) != 0;
        settings.showFps = (mask & 2) != 0;
        h.StartAtLevel(2);
        h.LoadGame();
        auto has = [&h](const char* name) {
            try {
                h.Object(name);
                return true;
            } catch (const std::runtime_error&) {
                return false;
            }
        };
        EXPECT_EQ(has("FPSDisplay"), settings.fpsDisplay);
        EXPECT_EQ(has("ShowFps"), settings.showFps);
    }
}

TEST(FpsOverlaysTest, TheTextsFollowFromTheirMeasures) {
    struct Case {
        float fps;
        const char* text;
    };
    // ShowFps derives the milliseconds from the rate.
    const Case gui[] =
        {
            {60.0f, "16.6667 ms\n60 fps"}, {64.0f, "15.625 ms\n64 fps"},
            {48.0f, "20.8333 ms\n48 fps"}, {12.5f, "80 ms\n12.5 fps"},
            {0.0f, "100000000 ms\n0 fps"},  // no frame time at all: the rate's floor
        };
    for (const Case& c : gui)
        EXPECT_EQ(ShowFps::Describe(c.fps), c.text) << c.fps;

    struct DisplayCase {
        float seconds;
        int frames;
        const char* text;
    };
    // FPSDisplay measures the frame time directly.
    const DisplayCase display[] = {
        {0.5f, 30, "16.7 ms (60 fps)"},
        {0.625f, 5, "125.0 ms (8 fps)"},
        {0.52f, 13, "40.0 ms (25 fps)"},
        {0.75f, 2, "375.0 ms (3 fps)"},  // 2.67 rounds to 3
    };
    for (const DisplayCase& c : display)
        EXPECT_EQ(FPSDisplay::Describe(c.seconds, c.frames), c.text) << c.frames;
}

TEST(NumberPatternTest, DecimalsAreRoundedAndTrimmedAsThePatternsSay) {
    struct Case {
        double value;
        int minDecimals, maxDecimals;
        const char* text;
    };
    const Case cases[] = {
        // "0.####": at most four decimals, trailing zeros and a bare point dropped
        {16.666666, 0, 4, "16.6667"},
        {15.625, 0, 4, "15.625"},
        {20.0, 0, 4, "20"},
        {0.00004, 0, 4, "0"},
        {0.00005, 0, 4, "0.0001"},  // halfway (as printed): away from zero
        {9.99999, 0, 4, "10"},      // the carry reaches the whole part
        {-2.5, 0, 0, "-3"},
        {-0.00001, 0, 4, "0"},  // no sign on a zero
        // "0.#" and "0."
        {59.95, 0, 1, "60"},  // 59.95 is stored just above: rounds up
        {0.25, 0, 1, "0.3"},  // exactly halfway: away from zero
        {60.5, 0, 0, "61"},
        {2.4999, 0, 0, "2"},
        // "0.0": always one decimal
        {125.0, 1, 1, "125.0"},
        {16.66, 1, 1, "16.7"},
        {16.65, 1, 1, "16.6"},  // stored just below halfway
        {0.04, 1, 1, "0.0"},
        {std::numeric_limits<double>::quiet_NaN(), 0, 4, "NaN"},
        {std::numeric_limits<double>::infinity(), 1, 1, "Infinity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(NumberPattern::Format(c.value, c.minDecimals, c.maxDecimals), c.text);
    }
}

}  // namespace
