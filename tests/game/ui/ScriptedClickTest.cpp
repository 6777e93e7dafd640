// Scripted clicks on the real scene's controls: a "click" presses the centre of the active,
// uncovered control of that name through the input path, so an inactive or covered control is
// not pressed and the run says so.

#include "engine/script/HeadlessRunner.h"
#include "engine/script/ScriptRunner.h"
#include "game/bridge/AdsManagerInfo.h"
#include "game/hero/Player.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::GameHarness;

// Each case replays a short script in a newly loaded scene and compares two traces: the log's "not
// pressed" line for frame 3 and the effect the control leaves behind. The two must agree, so a
// missed click is logged and changes nothing. Player.GameOver at frame 2 brings up the failure
// screen before the click, which makes its restart control pressable and covers the start menu's
// coins control.
struct ClickCase {
    const char* what;
    const char* script;  // events of the script
    const char* control;
    bool pressed;
};

TEST(ScriptedClickTest, OnlyAnActiveUncoveredControlIsPressed) {
    const ClickCase cases[] = {
        {"restart while the failure screen is hidden",
         R"([{"frame": 3, "click": "RestartButton"}])", "RestartButton", false},
        {"restart on the failure screen",
         R"([{"frame": 2, "call": "Player.GameOver"}, {"frame": 3, "click": "RestartButton"}])",
         "RestartButton", true},
        {"revive while the failure screen is hidden", R"([{"frame": 3, "click": "Revive"}])",
         "Revive", false},
        {"the start menu's coins control", R"([{"frame": 3, "click": "VIdeOAD"}])", "VIdeOAD",
         true},
        {"the coins control under the failure screen",
         R"([{"frame": 2, "call": "Player.GameOver"}, {"frame": 3, "click": "VIdeOAD"}])",
         "VIdeOAD", false},
        {"a name no control has", R"([{"frame": 3, "click": "finishLabel"}])", "finishLabel",
         false},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        h.StartAtLevel(2);
        engine::ScriptParseResult parsed =
            engine::ParseScript(std::string(R"({"events": )") + c.script + "}");
        ASSERT_TRUE(parsed.script) << parsed.error;
        engine::ScriptRunner runner(h.Engine(), *parsed.script);
        h.Engine().scenes.LoadSceneImmediately("SampleScene");
        ASSERT_EQ(runner.CheckCalls(), "");
        // Read after the load above, so the later difference counts only loads made during the
        // script: 1 for a pressed restart, otherwise 0.
        const uint64_t loadsBefore = h.Engine().scenes.LoadCount();
        engine::HeadlessRunner headless(h.Engine());
        runner.Run(headless, 4, 0.02, {});

        const std::string notPressed =
            std::string("script: frame 3: \"") + c.control + "\" not pressed";
        EXPECT_EQ(h.Log().Contains(notPressed), !c.pressed);
        // What each control does when it is pressed.
        const std::string control = c.control;
        if (control == "RestartButton") {
            EXPECT_EQ(h.Engine().scenes.LoadCount() - loadsBefore, c.pressed ? 1u : 0u);
        } else if (control == "Revive") {
            // No case expects revive to be pressed, so this message must be absent.
            EXPECT_FALSE(h.Log().Contains("PlayerActive--------------"));
        } else if (control == "VIdeOAD") {
            // Pressing the coins control fills this callback, so whether it is set tells a press
            // from a miss without a reward being granted.
            EXPECT_EQ(static_cast<bool>(AdsManagerInfo::Instance->onRewardedSuccessful), c.pressed);
        }
    }
}

}  // namespace
