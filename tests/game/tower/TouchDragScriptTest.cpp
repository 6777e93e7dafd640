// The drag's touch rules replayed through scripts of finger events on the real scene: the first
// finger down drives the drag and a second one turns nothing; once the driving finger lifts,
// the finger left behind turns nothing and only a finger put down afterwards takes the drag
// over, unless the first touch (the one left behind) rests on a control.

#include "engine/script/DebugRegistry.h"
#include "engine/script/HeadlessRunner.h"
#include "engine/script/ScriptRunner.h"
#include "game/debug/GameDumpSections.h"
#include "tests/support/GameHarness.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

using testing_support::GameHarness;

// Screen pixels (1080 x 1920) with no control under them.
constexpr float kOpenX = 300.0f, kOpenY = 1100.0f;
constexpr float kOtherOpenX = 700.0f, kOtherOpenY = 1300.0f;
// 135 pixels on the 1080-pixel screen turn the tower by 135 x 500 / 1080 x -0.8 = -50 degrees.
constexpr float kDrag = 135.0f;

// Writes the position (x, y) as the members "x" and "y" wherever `name` stands in `events`.
void Place(std::string& events, const std::string& name, float x, float y) {
    const std::string members = fmt::format(R"("x": {}, "y": {})", x, y);
    for (size_t at = events.find(name); at != std::string::npos; at = events.find(name, at))
        events.replace(at, name.size(), members);
}

TEST(TouchDragScriptTest, OnlyTheFingerThatTookThePointerTurnsTheTower) {
    struct Case {
        const char* what;
        // Events of the script; {open}, {other}, {control} and {drag} stand for positions.
        const char* events;
        float degrees;
    };
    const Case cases[] = {
        {"one finger drags as the mouse does",
         R"({"frame": 1, "touch": "down", "finger": 0, {open}},
            {"frame": 2, "touch": "move", "finger": 0, {drag}})",
         -50.0f},
        {"a second finger's drag turns nothing",
         R"({"frame": 1, "touch": "down", "finger": 0, {open}},
            {"frame": 2, "touch": "down", "finger": 1, {other}},
            {"frame": 3, "touch": "move", "finger": 1, {drag}})",
         0.0f},
        {"the finger left behind when the driving one lifts turns nothing",
         R"({"frame": 1, "touch": "down", "finger": 0, {open}},
            {"frame": 2, "touch": "down", "finger": 1, {other}},
            {"frame": 3, "touch": "up", "finger": 0},
            {"frame": 4, "touch": "move", "finger": 1, {drag}})",
         0.0f},
        // The start menu's control keeps the menu up while the first finger rests on it; that
        // finger then lifts in open space, so nothing is clicked.
        {"a finger put down after the driving one lifted takes the drag over",
         R"({"frame": 1, "touch": "down", "finger": 0, {control}},
            {"frame": 2, "touch": "down", "finger": 1, {other}},
            {"frame": 3, "touch": "up", "finger": 0, {open}},
            {"frame": 4, "touch": "down", "finger": 0, {open}},
            {"frame": 5, "touch": "move", "finger": 0, {drag}})",
         -50.0f},
        {"but not while the first touch, left behind, rests on a control",
         R"({"frame": 1, "touch": "down", "finger": 0, {control}},
            {"frame": 2, "touch": "down", "finger": 1, {control}},
            {"frame": 3, "touch": "up", "finger": 0, {open}},
            {"frame": 4, "touch": "down", "finger": 0, {open}},
            {"frame": 5, "touch": "move", "finger": 0, {drag}})",
         0.0f},
        {"a finger lifted and put down again drags from its new press point",
         R"({"frame": 1, "touch": "down", "finger": 0, {open}},
            {"frame": 2, "touch": "move", "finger": 0, {drag}},
            {"frame": 3, "touch": "up", "finger": 0},
            {"frame": 4, "touch": "down", "finger": 0, {other}},
            {"frame": 5, "touch": "move", "finger": 0, "x": 646, "y": 1300})",
         -30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        RegisterGameDumpSections(h.Engine());
        h.StartAtLevel(1);
        h.LoadGame();
        std::optional<glm::vec2> control =
            h.Engine().Service<engine::DebugRegistry>().ResolveClick("VIdeOAD");
        ASSERT_TRUE(control);
        std::string events = c.events;
        Place(events, "{open}", kOpenX, kOpenY);
        Place(events, "{other}", kOtherOpenX, kOtherOpenY);
        Place(events, "{control}", control->x, control->y);
        Place(events, "{drag}", kOpenX + kDrag, kOpenY);
        engine::ScriptParseResult parsed = engine::ParseScript(R"({"events": [)" + events + "]}");
        ASSERT_TRUE(parsed.script) << parsed.error;
        engine::ScriptRunner runner(h.Engine(), *parsed.script);
        const float before = engine::StateDump(h.Engine())["tower"]["rotationY"].get<float>();
        engine::HeadlessRunner headless(h.Engine());
        runner.Run(headless, 6, 0.02, {});

        const float after = engine::StateDump(h.Engine())["tower"]["rotationY"].get<float>();
        EXPECT_NEAR(std::remainder(after - before - c.degrees, 360.0f), 0.0f, 1e-3f);
    }
}

}  // namespace
