// What scripted runs reach of the tower: the calls Level.KillPlatform (row, speed) and
// Level.RestorePrevPlatform, and the tower's play state in the dump section.

#include "PlayFixture.h"
#include "TowerTestSupport.h"

#include "engine/script/DebugRegistry.h"

#include <gtest/gtest.h>

using namespace tower_test;
using testing_support::GameHarness;

TEST(ScriptHooksTest, KillAndRestoreCallsCheckTheirArguments) {
    struct Case {
        const char* what;
        const char* call;
        nlohmann::json args;
        bool accepted;
        int target;  // after the call, starting from 1
    };
    const Case cases[] = {
        {"a smash", "Level.KillPlatform", {true, false}, true, 2},
        {"a pass", "Level.KillPlatform", {false, false}, true, 2},
        {"numbers are not flags", "Level.KillPlatform", {1, 0}, false, 1},
        {"one flag is not enough", "Level.KillPlatform", {true}, false, 1},
        {"no arguments", "Level.KillPlatform", nullptr, false, 1},
        {"a restore", "Level.RestorePrevPlatform", nlohmann::json::array(), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        Level& level = LoadLevel(h, 2);
        HoldHero(kAwayFromTheTower);
        level.KillPlatform(false, false);
        auto& registry = h.Engine().Service<engine::DebugRegistry>();
        const std::string error = registry.Invoke(c.call, c.args);
        EXPECT_EQ(error.empty(), c.accepted) << error;
        EXPECT_EQ(level.targetPlatform, c.target);
    }
}

TEST(ScriptHooksTest, TheDumpShowsWherePlayStandsAndTheTowersTurn) {
    GameHarness h;
    Level& level = LoadLevel(h, 4);  // a bonus level: destroying grows the tower
    HoldHero(kAwayFromTheTower);
    level.KillPlatform(true, false);
    level.GetTransform().SetRotation(engine::rotation::AngleAxis(-100.0f, {0.0f, 1.0f, 0.0f}));
    Json state = TowerDump::State(level);
    EXPECT_EQ(state["targetPlatform"], 1);
    EXPECT_EQ(state["last"], 33);
    EXPECT_EQ(state["current"], 33);
    EXPECT_NEAR(state["rotationY"].get<float>(), -100.0f, 1e-3f);
    EXPECT_EQ(state["platformCount"], 34);
    // The section carries the generated tower after the play state.
    Json section = TowerDump::Section(level);
    EXPECT_EQ(section.begin().key(), "targetPlatform");
    EXPECT_EQ(section["platforms"].size(), 34u);
}
