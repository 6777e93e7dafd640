// Scripts: parsing with messages that name the bad entry, and the runner's frame timing.

#include "engine/script/ScriptRunner.h"
#include "engine/store/Prefs.h"
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace engine;

namespace {

TEST(ScriptParseTest, MalformedScriptsNameTheirBadEntry) {
    struct Case {
        const char* script;
        const char* message;
    };
    Case cases[] = {
        {R"([1, 2])", "the script must be a JSON object"},
        {R"({"seed": 1,)", "not valid JSON"},
        {R"({"speed": 1})", "unknown member \"speed\""},
        {R"({"seed": -1})", "seed: expected a non-negative integer"},
        {R"({"frameDt": 0})", "frameDt: expected seconds from 0.0001 to 1"},
        {R"({"screen": [1080]})", "screen: expected [width, height]"},
        {R"({"store": {"level": "4"}})", "store.level: expected a 32-bit integer"},
        {R"({"store": {"coins": 3000000000}})", "store.coins: expected a 32-bit integer"},
        {R"({"frameDts": [0.016, -1]})", "frameDts[1]: expected seconds"},
        {R"({"events": [{"pointer": "down", "x": 1, "y": 2}]})", "events[0]: missing \"frame\""},
        {R"({"events": [{"frame": 1, "pointer": "down", "x": 1, "y": 2},
                        {"frame": 2, "pointer": "drag", "x": 1, "y": 2}]})",
         "events[1].pointer: expected \"down\", \"move\" or \"up\", got \"drag\""},
        {R"({"events": [{"frame": 1, "pointer": "move"}]})", "events[0]: pointer \"move\" needs \"x\" and \"y\""},
        {R"({"events": [{"frame": 1, "pointer": "down", "x": 1}]})", "events[0]: \"x\" and \"y\" go together"},
        {R"({"events": [{"frame": 1, "key": "home"}]})", "events[0].key: expected \"back\""},
        {R"({"events": [{"frame": 1, "click": "A", "call": "B"}]})", "events[0]: needs exactly one of"},
        {R"({"events": [{"frame": 1}]})", "events[0]: needs exactly one of"},
        {R"({"events": [{"frame": 1, "call": "Player.AddScore", "args": 5}]})", "events[0].args: expected an array"},
        {R"({"events": [{"frame": 1, "click": "A", "args": []}]})", "events[0]: \"args\" only go with \"call\""},
        {R"({"events": [{"frame": 0, "dump": "start"}]})", "events[0].frame: a dump needs a frame from 1"},
        {R"({"events": [{"frame": 3, "dump": "../../etc/x"}]})", "events[0].dump: \"../../etc/x\" is not a plain name"},
        {R"({"events": [{"frame": 3, "dump": "a", "colour": 1}]})", "events[0]: unknown member \"colour\""},
    };
    for (const Case& c : cases) {
        ScriptParseResult r = ParseScript(c.script);
        EXPECT_FALSE(r.script.has_value()) << c.script;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.script << "\n  got: " << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line";
    }
}

TEST(ScriptParseTest, AScriptSurvivesWritingAndReadingBack) {
    const char* text = R"({"seed": 7, "frameDt": 0.02, "frames": 30, "screen": [1080, 1920],
        "store": {"intro": 1, "level": 4}, "frameDts": [0.016, 0.017],
        "events": [{"frame": 12, "pointer": "up"}, {"frame": 10, "pointer": "down", "x": 540, "y": 1500},
                   {"frame": 11, "call": "Player.AddScore", "args": [5]}, {"frame": 20, "key": "back"},
                   {"frame": 21, "native": "{\"cmd\":\"8\"}"}, {"frame": 22, "click": "RestartButton"},
                   {"frame": 23, "dump": "after"}]})";
    ScriptParseResult first = ParseScript(text);
    ASSERT_TRUE(first.script) << first.error;
    EXPECT_EQ(first.script->events.front().frame, 10u) << "events are ordered by frame";
    std::string written = ScriptToJson(*first.script).dump();
    ScriptParseResult second = ParseScript(written);
    ASSERT_TRUE(second.script) << second.error;
    EXPECT_EQ(ScriptToJson(*second.script).dump(), written);
}

// Records the frames at which the pointer went down and up.
class PointerProbe : public Component {
public:
    std::vector<std::pair<uint64_t, std::string>> seen;
    void FrameUpdate() override {
        if (Input::PointerDown()) seen.emplace_back(Time::FrameCount(), "down");
        if (Input::PointerUp()) seen.emplace_back(Time::FrameCount(), "up");
    }
};

class ScriptRunnerTest : public ::testing::Test {
protected:
    testing_support::EngineHarness h;
    ScriptRunner Make(const char* text) {
        ScriptParseResult r = ParseScript(text);
        EXPECT_TRUE(r.script) << r.error;
        return ScriptRunner(h.Engine(), *r.script);
    }
};

TEST_F(ScriptRunnerTest, EventsReachTheirFramesAndCallsGetTheirArguments) {
    auto& probe = SceneObject::Create("probe").AddComponent<PointerProbe>();
    std::vector<std::pair<uint64_t, int>> calls;
    h.Engine().Service<DebugRegistry>().RegisterCall("Test.Add", "(n)", [&](const nlohmann::json& a) {
        if (a.size() != 1 || !a[0].is_number_integer()) return std::string("expects one integer");
        calls.emplace_back(Time::FrameCount(), a[0].get<int>());
        return std::string();
    });
    ScriptRunner runner = Make(R"({"events": [
        {"frame": 3, "pointer": "down", "x": 10, "y": 20}, {"frame": 5, "pointer": "up"},
        {"frame": 4, "call": "Test.Add", "args": [7]}, {"frame": 6, "call": "Test.Add", "args": ["x"]}]})");
    EXPECT_EQ(runner.CheckCalls(), "");
    HeadlessRunner headless(h.Engine());
    runner.Run(headless, 8, 0.02, {});
    EXPECT_EQ(probe.seen, (std::vector<std::pair<uint64_t, std::string>>{{3, "down"}, {5, "up"}}));
    // Calls of frame k run just before frame k: the frame counter still shows k - 1.
    EXPECT_EQ(calls, (std::vector<std::pair<uint64_t, int>>{{3, 7}}));
    EXPECT_TRUE(h.Log().Contains("script: frame 6: Test.Add failed: expects one integer"));
}

TEST_F(ScriptRunnerTest, UnknownCallsAreFoundBeforeTheRun) {
    ScriptRunner runner = Make(R"({"events": [{"frame": 1, "key": "back"}, {"frame": 2, "call": "Player.Fly"}]})");
    EXPECT_EQ(runner.CheckCalls(), "events[1].call: unknown call \"Player.Fly\"");
}

TEST_F(ScriptRunnerTest, DumpsAtTwoFramesShowGameTimeAdvancingByFramesTimesFrameDt) {
    ScriptRunner runner = Make(R"({"store": {"level": 4},
        "events": [{"frame": 10, "dump": "early"}, {"frame": 40, "dump": "late"}]})");
    runner.ApplyStartState();
    HeadlessRunner headless(h.Engine());
    std::filesystem::path base = h.TempDir() / "state";
    runner.Run(headless, 50, 0.025, base);
    auto read = [&](const char* name) {
        std::ifstream in(base.string() + "." + name + ".json");
        return nlohmann::json::parse(in);
    };
    nlohmann::json early = read("early"), late = read("late");
    EXPECT_EQ(early["frame"], 10);
    EXPECT_EQ(late["frame"], 40);
    EXPECT_NEAR(late["time"].get<double>() - early["time"].get<double>(), 30 * 0.025, 1e-6);
    EXPECT_EQ(late["store"]["level"], 4);
}

TEST_F(ScriptRunnerTest, AClickWithNoControlToPressIsLoggedAndPressesNothing) {
    auto& probe = SceneObject::Create("probe").AddComponent<PointerProbe>();
    h.Engine().Service<DebugRegistry>().SetClickResolver(
        [](std::string_view name) -> std::optional<glm::vec2> {
            if (name == "Visible") return glm::vec2(100, 200);
            return std::nullopt;
        });
    ScriptRunner runner = Make(R"({"events": [{"frame": 2, "click": "Hidden"}, {"frame": 4, "click": "Visible"}]})");
    HeadlessRunner headless(h.Engine());
    runner.Run(headless, 5, 0.02, {});
    EXPECT_TRUE(h.Log().Contains("script: frame 2: \"Hidden\" not pressed"));
    EXPECT_EQ(probe.seen, (std::vector<std::pair<uint64_t, std::string>>{{4, "down"}, {4, "up"}}));
}

}  // namespace
