// Scripts: parsing with messages that name the bad entry, and the runner's frame timing.

#include "engine/script/ScriptRunner.h"
#include "engine/script/SessionRecorder.h"
#include "engine/store/Prefs.h"
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace engine;

namespace {

// Sizes the buffer once, so a string of a million characters is built without reallocating. With
// `times` at 0 the result is empty, and `part` may be longer than one character, as in the
// repeated object openings further down.
std::string Repeat(const std::string& part, size_t times) {
    std::string out;
    out.reserve(part.size() * times);
    for (size_t i = 0; i < times; ++i)
        out += part;
    return out;
}

// `inner` inside `depth` arrays.
std::string Nested(size_t depth, const std::string& inner = "1") {
    // Nested(2) gives "[[1]]". `depth` counts the arrays alone: an object around the result adds
    // one more level, so Nested(31) as the value of a top-level member is 32 levels deep.
    return Repeat("[", depth) + inner + Repeat("]", depth);
}

// One event around `members` ("\"pointer\": \"down\", ..."), as a whole script.
std::string Event(const std::string& members) {
    // `members` is pasted in as raw JSON text, so quotes and escapes are up to the caller. Frame 1
    // is written first; a case that passes a "frame" of its own ends up with that member twice in
    // the event.
    return R"({"events": [{"frame": 1, )" + members + "}]}";
}

// 1 << 20 is 1,048,576 letters. Unquoted, the letters are not a JSON value, which two of the seed
// cases below rely on. The exact length also appears in the message expected by
// UnknownCallsAreFoundBeforeTheRun, so the two have to change together.
const std::string kMegabyte = Repeat("k", 1 << 20);

// Covers the shape of a script: member names, value types and which members of an event go
// together. Extreme values and sizes are left to the next test.
TEST(ScriptParseTest, MalformedScriptsNameTheirBadEntry) {
    struct Case {
        const char* script;
        // A piece of the expected error, looked up anywhere in the text, so the wording around it
        // can change without touching the table.
        const char* message;
    };
    // Indexes in the messages count from 0. The "drag" case puts a valid event first, so events[1]
    // shows that the index follows the bad entry. The last case is off the screen by more than the
    // margin: 1920 + 16384 = 18304, and y is 19000.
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
        {R"({"events": [{"frame": 1, "pointer": "move"}]})",
         "events[0]: pointer \"move\" needs \"x\" and \"y\""},
        {R"({"events": [{"frame": 1, "pointer": "down", "x": 1}]})",
         "events[0]: \"x\" and \"y\" go together"},
        {R"({"events": [{"frame": 1, "key": "home"}]})", "events[0].key: expected \"back\""},
        {R"({"events": [{"frame": 1, "key": "left"}]})", "events[0]: key \"left\" needs \"state\""},
        {R"({"events": [{"frame": 1, "key": "left", "state": "held"}]})",
         "events[0].state: expected \"down\" or \"up\", got \"held\""},
        {R"({"events": [{"frame": 1, "key": "back", "state": "down"}]})",
         "events[0]: \"state\" only goes with a \"key\" other than \"back\""},
        {R"({"events": [{"frame": 1, "click": "A", "call": "B"}]})",
         "events[0]: needs exactly one of"},
        {R"({"events": [{"frame": 1}]})", "events[0]: needs exactly one of"},
        {R"({"events": [{"frame": 1, "call": "Player.AddScore", "args": 5}]})",
         "events[0].args: expected an array"},
        {R"({"events": [{"frame": 1, "click": "A", "args": []}]})",
         "events[0]: \"args\" only go with \"call\""},
        {R"({"events": [{"frame": 0, "dump": "start"}]})",
         "events[0].frame: a dump needs a frame from 1"},
        {R"({"events": [{"frame": 3, "dump": "../../etc/x"}]})",
         "events[0].dump: \"../../etc/x\" is not a plain name"},
        {R"({"events": [{"frame": 3, "dump": "a", "colour": 1}]})",
         "events[0]: unknown member \"colour\""},
        // Touches: a finger id on every one, and only on them.
        {R"({"events": [{"frame": 1, "touch": "down", "x": 1, "y": 2}]})", "events[0]: a touch needs \"finger\""},
        {R"({"events": [{"frame": 1, "touch": "down", "finger": 32, "x": 1, "y": 2}]})",
         "events[0].finger: expected a finger id from 0 to 31, got 32"},
        {R"({"events": [{"frame": 1, "touch": "up", "finger": -1}]})",
         "events[0].finger: expected a finger id from 0 to 31, got -1"},
        {R"({"events": [{"frame": 1, "touch": "up", "finger": 1.5}]})",
         "events[0].finger: expected a finger id from 0 to 31, got 1.5"},
        {R"({"events": [{"frame": 1, "touch": "up", "finger": 18446744073709551615}]})",
         "events[0].finger: expected a finger id from 0 to 31"},
        {R"({"events": [{"frame": 1, "pointer": "down", "finger": 0, "x": 1, "y": 2}]})",
         "events[0]: \"finger\" only goes with \"touch\""},
        {R"({"events": [{"frame": 1, "touch": "tap", "finger": 0, "x": 1, "y": 2}]})",
         "events[0].touch: expected \"down\", \"move\" or \"up\", got \"tap\""},
        {R"({"events": [{"frame": 1, "touch": "move", "finger": 0}]})",
         "events[0]: touch \"move\" needs \"x\" and \"y\""},
        {R"({"events": [{"frame": 1, "touch": "down", "pointer": "down", "finger": 0, "x": 1, "y": 2}]})",
         "events[0]: needs exactly one of"},
        {R"({"screen": [1080, 1920], "events": [{"frame": 1, "touch": "down", "finger": 0, "x": 1, "y": 19000}]})",
         "events[0].y: 19000 px is off the 1080x1920 screen"},
    };
    // The checks are EXPECT, not ASSERT, so one failing script does not hide the results of those
    // after it.
    for (const Case& c : cases) {
        ScriptParseResult r = ParseScript(c.script);
        EXPECT_FALSE(r.script.has_value()) << c.script;
        // Both the script and the real error are printed on failure, because the cases share one
        // loop and the line number would not tell them apart.
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.script << "\n  got: " << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line";
    }
}

// Input that would crash, freeze or quietly change a run: refused at parse time, never by an
// exception, with one short line naming the entry.
TEST(ScriptParseTest, HostileScriptsAreRefusedWithOneShortLineNamingTheEntry) {
    struct Case {
        // Owns its text, unlike the table above: many of these scripts are joined from pieces at
        // run time, and a pointer into such a temporary would dangle once the table is built.
        std::string script;
        const char* message;
    };
    // Many values sit one past a limit. 1099511627777 is 2^40 + 1, and x 17465 is 1080 + 16384 +
    // 1. 4294967301 is 2^32 + 5, which cut to 32 bits would pass as a harmless 5. One script lists
    // "screen" after "events", so the position check cannot depend on the order of members. In the
    // dump names the backslashes are JSON escapes: the parsed name holds the real control
    // character, and the message has to show it escaped again.
    const Case cases[] = {
        // Numbers beyond a double: nlohmann's parser throws out_of_range for these.
        {R"({"frames": 1e400})", "frames: number overflow parsing '1e400'"},
        {Event(R"("pointer": "down", "x": -1e400, "y": 1)"), "events[0].x: number overflow"},
        {R"({"frames": 1)" + Repeat("0", 1 << 20) + "}", "frames: number overflow parsing '1000"},
        {R"({"events": [{"frame": 1, "key": "back"}, 1e400]})", "events[1]: number overflow"},
        {R"({"events": [{"frame": 1, "key": "back"}, {"frame": 1e400}]})",
         "events[1].frame: number overflow"},
        {R"({"events": [], "seed": 1e400})", "seed: number overflow"},
        // Nesting 100,000 deep in every member that takes a value.
        {R"({"seed": )" + Nested(100000) + "}",
         "seed: arrays and objects nested deeper than 32 levels"},
        {R"({"store": {"a": )" + Nested(100000) + "}}", "store: arrays and objects nested deeper"},
        {Event(R"("frame": )" + Nested(100000) + R"(, "key": "back")"),
         "events[0].frame: arrays and objects nested"},
        {Event(R"("pointer": "down", "y": 1, "x": )" + Nested(100000)),
         "events[0].x: arrays and objects nested"},
        {Event(R"("call": "A", "args": )" + Nested(100000)),
         "events[0].args: arrays and objects nested"},
        {Nested(100000), "the script: arrays and objects nested deeper"},
        {R"({"store": )" + Repeat(R"({"a": )", 100000) + "1" + Repeat("}", 100000) + "}",
         "store: arrays and objects"},
        {R"({"events": [{"frame": 1, "key": "back"}, )" + Nested(100000) + "]}",
         "events[1]: arrays and objects"},
        // Frame counts and times keep to the command line's ranges.
        {R"({"frames": 0})", "frames: expected a frame count from 1 to 1099511627776, got 0"},
        {R"({"frames": 1099511627777})", "frames: expected a frame count from 1 to 1099511627776"},
        {R"({"frames": 18446744073709551615})", "frames: expected a frame count"},
        {R"({"frames": 18446744073709551616})",
         "frames: expected a frame count"},  // 2^64: a double
        {R"({"frames": 600.5})", "frames: expected a frame count"},
        {R"({"frameDt": 5e-324})", "frameDt: expected seconds from 0.0001 to 1, got 5e-324"},
        {R"({"frameDt": 0.00009})", "frameDt: expected seconds from 0.0001 to 1"},
        {R"({"frameDt": 1.5})", "frameDt: expected seconds from 0.0001 to 1"},
        {R"({"frameDt": NaN})", "frameDt: not valid JSON"},
        {R"({"frameDts": [0.016, 0]})", "frameDts[1]: expected seconds from 0.0001 to 1, got 0"},
        {R"({"frameDts": [5e-324]})", "frameDts[0]: expected seconds from 0.0001 to 1"},
        {R"({"seed": 1e23})", "seed: expected a non-negative integer, got 9.99"},
        // Pointers off the screen by more than a screen's worth of margin, or not numbers at all.
        {Event(R"("pointer": "down", "x": 1e300, "y": 1)"),
         "events[0].x: expected a pixel position"},
        {Event(R"("pointer": "move", "x": 3.4e38, "y": 1)"),
         "events[0].x: expected a pixel position"},
        {Event(R"("pointer": "move", "x": 1, "y": -3.4e38)"),
         "events[0].y: expected a pixel position"},
        {Event(R"("pointer": "move", "x": NaN, "y": 1)"), "events[0].x: not valid JSON"},
        {R"({"screen": [1080, 1920], "events": [{"frame": 1, "pointer": "down", "x": 17465, "y": 1}]})",
         "events[0].x: 17465 px is off the 1080x1920 screen by more than 16384 px"},
        {R"({"events": [{"frame": 1, "pointer": "down", "x": 1, "y": -16385}], "screen": [1080, 1920]})",
         "events[0].y: -16385 px is off the 1080x1920 screen"},
        // Past 32 bits: would be cut to another value on the way in.
        {R"({"store": {"coins": 18446744073709551615}})",
         "store.coins: expected a 32-bit integer, got 18446744073709551615"},
        {R"({"store": {"coins": 2147483648}})", "store.coins: expected a 32-bit integer"},
        {R"({"store": {"coins": -2147483649}})", "store.coins: expected a 32-bit integer"},
        {Event(R"("call": "Player.AddScore", "args": [4294967301])"),
         "events[0].args[0]: 4294967301 does not fit in a 32-bit integer"},
        {Event(R"("call": "A", "args": [1, [2, -2147483649]])"),
         "events[0].args[1][1]: -2147483649 does not fit"},
        // Dump names never steer where the file goes or what it is called.
        {Event(R"("dump": "a\nb")"), R"(events[0].dump: "a\nb" holds a control character)"},
        {Event(R"("dump": "ok\u0000tail")"),
         R"(events[0].dump: "ok\u0000tail" holds a control character)"},
        {Event(R"("dump": "tab\there")"),
         R"(events[0].dump: "tab\there" holds a control character)"},
        {Event(R"("dump": "a/b")"), R"(events[0].dump: "a/b" is not a plain name)"},
        {Event(R"("dump": "..")"), R"(events[0].dump: ".." is not a plain name)"},
        {Event(R"("dump": "a\\b")"), R"(events[0].dump: "a\\b" is not a plain name)"},
        {Event(R"("dump": ")" + Repeat("d", 101) + "\""), "events[0].dump: \"dddd"},
        // A megabyte where a short name belongs: the line quotes a prefix.
        {"{\"" + kMegabyte + "\": 1}", "unknown member \"kkkkkkkkkk"},
        {Event("\"" + kMegabyte + "\": 1, \"key\": \"back\""), "events[0]: unknown member \"kkkk"},
        {Event("\"pointer\": \"" + kMegabyte + "\", \"x\": 1, \"y\": 1"),
         "events[0].pointer: expected \"down\""},
        {Event("\"key\": \"" + kMegabyte + "\""),
         "events[0].key: expected \"back\", \"left\", \"right\", \"up\", \"down\", \"a\", \"d\", "
         "\"space\", \"enter\", got \"kkkk"},
        {"{\"store\": {\"" + kMegabyte + "\": \"x\"}}", "store.\"kkkk"},
        {"{\"seed\": \"" + kMegabyte + "\"}", "seed: expected a non-negative integer, got \"kkkk"},
        {"{\"seed\": " + kMegabyte + "}", "seed: not valid JSON"},
        {"{\"seed\": \"" + kMegabyte, "seed: not valid JSON"},
    };
    for (const Case& c : cases) {
        // Some scripts are a megabyte long, so the trace shows the first 120 characters. Shorter
        // scripts are shown whole.
        SCOPED_TRACE(c.script.substr(0, 120));
        // Declared outside the macro so that the checks below can read what the call assigned.
        ScriptParseResult r;
        // Stops the test on an exception, since the result would then still be the default one and
        // the checks below would say nothing about the parser.
        ASSERT_NO_THROW(r = ParseScript(c.script));
        EXPECT_FALSE(r.script.has_value());
        EXPECT_NE(r.error.find(c.message), std::string::npos) << "got: " << r.error;
        // The length 3 is needed: built from the literal alone, the string would end at the zero
        // byte and the search would miss an embedded NUL.
        EXPECT_EQ(r.error.find_first_of(std::string("\n\r\0", 3)), std::string::npos) << "one line";
        // Fails if a megabyte name or value is quoted in full, while leaving room for the longest
        // fixed text, such as the list of accepted keys.
        EXPECT_LE(r.error.size(), 240u) << "a short line";
    }
}

// The edges of every range above are still scripts.
TEST(ScriptParseTest, ValuesAtTheEdgesOfTheirRangesAreAccepted) {
    // These pair with the refusals above. A dump name of 100 characters passes where 101 does not.
    // On a 1080x1920 screen x may reach 1080 + 16384 = 17464 and y 1920 + 16384 = 17920, and both
    // may go down to -16384.
    const std::string scripts[] = {
        R"({"frames": 1})",
        R"({"frames": 1099511627776, "frameDt": 0.0001, "frameDts": [1, 0.0001]})",
        R"({"frameDt": 1, "seed": 18446744073709551615})",
        R"({"store": {"a": -2147483648, "b": 2147483647}})",
        Event(R"("call": "A", "args": [-2147483648, 2147483647, 1.5, true, "x", {"n": 3}])"),
        R"({"screen": [1080, 1920], "events": [{"frame": 1, "pointer": "down", "x": -16384, "y": 17920},
                                               {"frame": 2, "pointer": "move", "x": 17464, "y": -16384}]})",
        Event(R"("pointer": "down", "x": 32768, "y": -16384)"),  // no screen: the largest one's
        Event(R"("dump": ")" + Repeat("d", 100) + "\""),
        Event(R"("dump": "after-revive.2")"),
        Event(R"("touch": "down", "finger": 0, "x": 1, "y": 2)"),
        Event(R"("touch": "up", "finger": 31)"),
        R"({"seed": )" + Nested(31) +
            "}",  // 32 levels with the script: refused as a seed, not as nesting
    };
    for (const std::string& text : scripts) {
        SCOPED_TRACE(text.substr(0, 120));
        ScriptParseResult r = ParseScript(text);
        // Picks out the nested seed by how its text begins. The other script with a seed starts
        // with "frameDt", so it does not match.
        if (text.find(R"({"seed": [)") == 0) {
            // An array is no seed, so this script is refused either way; what matters is the
            // reason. At 32 levels the depth check has to let it through to the type check. A
            // limit that was one too strict would complain about nesting instead.
            EXPECT_NE(r.error.find("seed: expected a non-negative integer, got an array"),
                      std::string::npos)
                << r.error;
            // Skips the acceptance check below, which this one script cannot meet.
            continue;
        }
        EXPECT_TRUE(r.script.has_value()) << r.error;
    }
}

// Parses, writes, parses the result and writes again, then compares the two written texts. That
// way the test needs no equality operator on scripts.
TEST(ScriptParseTest, AScriptSurvivesWritingAndReadingBack) {
    // Holds an event of each kind, and lists frame 12 before 10 and frame 24 before 21, so the
    // ordering by frame is tested too.
    const char* text = R"({"seed": 7, "frameDt": 0.02, "frames": 30, "screen": [1080, 1920],
        "store": {"intro": 1, "level": 4}, "frameDts": [0.016, 0.017],
        "events": [{"frame": 12, "pointer": "up"}, {"frame": 10, "pointer": "down", "x": 540, "y": 1500},
                   {"frame": 11, "call": "Player.AddScore", "args": [5]}, {"frame": 20, "key": "back"},
                   {"frame": 20, "key": "left", "state": "down"}, {"frame": 24, "key": "enter", "state": "up"},
                   {"frame": 21, "native": "{\"cmd\":\"8\"}"}, {"frame": 22, "click": "RestartButton"},
                   {"frame": 23, "dump": "after"}, {"frame": 24, "touch": "down", "finger": 2, "x": 10, "y": 20},
                   {"frame": 25, "touch": "up", "finger": 2}]})";
    ScriptParseResult first = ParseScript(text);
    // ASSERT, because the lines below dereference the script.
    ASSERT_TRUE(first.script) << first.error;
    EXPECT_EQ(first.script->events.front().frame, 10u) << "events are ordered by frame";
    // Frame 25 is the latest, so the last event is the touch "up" of finger 2. This also shows
    // that a finger id is kept on an event without a position.
    EXPECT_EQ(first.script->events.back().fingerId, 2);
    std::string written = ScriptToJson(*first.script).dump();
    ScriptParseResult second = ParseScript(written);
    ASSERT_TRUE(second.script) << second.error;
    // The text is already sorted and normalised after the first pass, so a second pass must not
    // change it at all.
    EXPECT_EQ(ScriptToJson(*second.script).dump(), written);
}

// Records the frames at which the pointer went down and up.
class PointerProbe : public Component {
public:
    // Frame number and edge, in the order seen. Within one frame "down" is noted before "up", so a
    // click that starts and ends in the same frame gives two entries with one number.
    std::vector<std::pair<uint64_t, std::string>> seen;
    void FrameUpdate() override {
        if (Input::PointerDown()) seen.emplace_back(Time::FrameCount(), "down");
        if (Input::PointerUp()) seen.emplace_back(Time::FrameCount(), "up");
    }
};

// The harness is a member, so each test gets a fresh engine, and the runners and probes'
// references, being locals of the test body, are gone before it is torn down.
class ScriptRunnerTest : public ::testing::Test {
protected:
    testing_support::EngineHarness h;
    // `text` has to be a valid script, since it is taken out of the result right after the check.
    // The check is EXPECT because ASSERT returns without a value and does not compile in a
    // function that returns one.
    ScriptRunner Make(const char* text) {
        ScriptParseResult r = ParseScript(text);
        EXPECT_TRUE(r.script) << r.error;
        return ScriptRunner(h.Engine(), *r.script);
    }
};

// Follows pointer events and debug calls through a whole run. The events are listed out of frame
// order, and the last call has an argument that its handler turns down.
TEST_F(ScriptRunnerTest, EventsReachTheirFramesAndCallsGetTheirArguments) {
    auto& probe = SceneObject::Create("probe").AddComponent<PointerProbe>();
    std::vector<std::pair<uint64_t, int>> calls;
    // A handler returns an empty string for success and the reason otherwise. It captures `calls`
    // by reference, so the vector has to live until the run is over.
    h.Engine().Service<DebugRegistry>().RegisterCall("Test.Add", "(n)", [&](const nlohmann::json& a) {
        // The arguments come straight from the script, where a string is just as valid as a
        // number, so the handler checks count and type before it converts.
        if (a.size() != 1 || !a[0].is_number_integer()) return std::string("expects one integer");
        calls.emplace_back(Time::FrameCount(), a[0].get<int>());
        return std::string();
    });
    ScriptRunner runner = Make(R"({"events": [
        {"frame": 3, "pointer": "down", "x": 10, "y": 20}, {"frame": 5, "pointer": "up"},
        {"frame": 4, "call": "Test.Add", "args": [7]}, {"frame": 6, "call": "Test.Add", "args": ["x"]}]})");
    // An empty result means that each call in the script has a handler. It looks at names alone:
    // the bad argument of frame 6 comes to light when the call runs.
    EXPECT_EQ(runner.CheckCalls(), "");
    HeadlessRunner headless(h.Engine());
    // The empty path is the base name for state dumps, which this script does not ask for.
    runner.Run(headless, 8, 0.02, {});
    EXPECT_EQ(probe.seen, (std::vector<std::pair<uint64_t, std::string>>{{3, "down"}, {5, "up"}}));
    // Calls of frame k run just before frame k: the frame counter still shows k - 1.
    EXPECT_EQ(calls, (std::vector<std::pair<uint64_t, int>>{{3, 7}}));
    // The message carries the event's own frame, 6, and the handler's text. The refused call left
    // no entry in `calls`, as the handler returned before adding one.
    EXPECT_TRUE(h.Log().Contains("script: frame 6: Test.Add failed: expects one integer"));
}

// Each scene load registers its controls again: the newest registration of a name answers,
// and names are whole names, not prefixes.
TEST_F(ScriptRunnerTest, ACallRegisteredAgainIsReplaced) {
    DebugRegistry& registry = h.Engine().Service<DebugRegistry>();
    std::vector<std::string> ran;
    // This handler returns "stale" as well as noting its run, so an answer from the replaced
    // registration would show in both checks below.
    registry.RegisterCall("Menu.Open", "opens", [&](const nlohmann::json&) {
        ran.push_back("first scene");
        return std::string("stale");
    });
    registry.RegisterCall(std::string("Menu.Open"), "opens the menu", [&](const nlohmann::json&) {
        ran.push_back("second scene");
        return std::string();
    });
    // Invoke hands back the string of the handler it ran, so empty here means the second handler
    // answered.
    EXPECT_EQ(registry.Invoke("Menu.Open", nlohmann::json::array()), "");
    EXPECT_EQ(ran, (std::vector<std::string>{"second scene"}));
    EXPECT_FALSE(registry.HasCall("Menu"));
    // The name tried is one character longer than the registered one, the counterpart of the
    // shorter "Menu" above. An unknown name comes back as an error text, not an exception.
    EXPECT_EQ(registry.Invoke("Menu.Open.", nlohmann::json::array()), "unknown call");
}

// Records the frames at which a key went down (pressed) and which keys were held.
class KeyProbe : public Component {
public:
    std::vector<std::pair<uint64_t, std::string>> seen;
    // The order of these checks fixes the order of entries within a frame, which the expected list
    // in the test relies on: pressed before held, Right before Space.
    void FrameUpdate() override {
        if (Input::KeyPressed(Key::Right)) seen.emplace_back(Time::FrameCount(), "right pressed");
        if (Input::KeyHeld(Key::Right)) seen.emplace_back(Time::FrameCount(), "right held");
        if (Input::KeyPressed(Key::Space)) seen.emplace_back(Time::FrameCount(), "space pressed");
        if (Input::KeyHeld(Key::Space)) seen.emplace_back(Time::FrameCount(), "space held");
    }
};

TEST_F(ScriptRunnerTest, KeysGoDownAndUpAtTheirFrames) {
    auto& probe = SceneObject::Create("probe").AddComponent<KeyProbe>();
    // Right held over frames 2 and 3; Space pressed and released within frame 5.
    ScriptRunner runner = Make(R"({"events": [
        {"frame": 2, "key": "right", "state": "down"}, {"frame": 4, "key": "right", "state": "up"},
        {"frame": 5, "key": "space", "state": "down"}, {"frame": 5, "key": "space", "state": "up"}]})");
    HeadlessRunner headless(h.Engine());
    runner.Run(headless, 6, 0.02, {});
    // Pressed shows in the first frame alone, held in each frame the key stays down. Right is
    // released in frame 4, so that frame has no entry. Space is up again before frame 5 is seen:
    // the press is still reported, but not as held.
    EXPECT_EQ(probe.seen, (std::vector<std::pair<uint64_t, std::string>>{
                              {2, "right pressed"}, {2, "right held"}, {3, "right held"},
                              {5, "space pressed"}}));
}

// What the input shows each frame of touches: the fingers down, the first of them, and the
// primary pointer (held, by which finger, where).
class TouchProbe : public Component {
public:
    // One frame's snapshot. The defaulted comparison is exact, floats included, which works here
    // because the positions are whole numbers passed through unchanged.
    struct Frame {
        int touches;
        int first;
        bool held;
        bool up;
        int pointerFinger;
        glm::vec2 position;
        bool operator==(const Frame&) const = default;
    };
    // Stands for "no pointer" in both the finger and the position. It lies outside the script's
    // finger ids 0 to 31 and differs from the -1 reported when no finger is down.
    static constexpr int kNone = -100;
    std::vector<Frame> seen;
    void FrameUpdate() override {
        // Which finger has the pointer, and where, only means something while it is pressed.
        const bool pressed = Input::PointerHeld() || Input::PointerUp();
        // Adds an entry in every frame, even when nothing happened, so that entry i belongs to
        // frame i + 1. A frame with PointerUp counts as pressed, which keeps the finger and place
        // of the release.
        seen.push_back({Input::TouchCount(), Input::FirstTouchFingerId(), Input::PointerHeld(),
                        Input::PointerUp(), pressed ? Input::PointerFingerId() : kNone,
                        pressed ? Input::PointerPosition() : glm::vec2(kNone)});
    }
};

// Touch events reach the input as their fingers: the first finger down drives the primary
// pointer, a second one only counts as a touch, and an "up" without a position lifts that
// finger where it last was (not where the mouse or another finger was).
TEST_F(ScriptRunnerTest, TouchEventsReachTheInputAsTheirFingers) {
    auto& probe = SceneObject::Create("probe").AddComponent<TouchProbe>();
    // The mouse click at (5, 5) and finger 5 at (410, 520) leave two wrong places where finger 3
    // could be lifted in frame 5. Its "up" has no position, so the right one, (100, 200), must
    // come from its own last event.
    ScriptRunner runner = Make(R"({"events": [
        {"frame": 1, "pointer": "down", "x": 5, "y": 5}, {"frame": 1, "pointer": "up"},
        {"frame": 2, "touch": "down", "finger": 3, "x": 100, "y": 200},
        {"frame": 3, "touch": "down", "finger": 5, "x": 400, "y": 500},
        {"frame": 4, "touch": "move", "finger": 5, "x": 410, "y": 520},
        {"frame": 5, "touch": "up", "finger": 3},
        {"frame": 6, "touch": "up", "finger": 5}]})");
    HeadlessRunner headless(h.Engine());
    runner.Run(headless, 6, 0.02, {});
    using F = TouchProbe::Frame;
    const glm::vec2 first{100, 200};
    // In frame 5 the first touch is already finger 5 while the pointer still names finger 3, whose
    // release it reports. In frame 6 finger 5 lifts without a pointer "up": it never drove the
    // pointer and did not inherit it.
    const std::vector<F> expected = {
        {0, -1, false, true, PointerEvent::kMouse, {5, 5}},  // a mouse click
        {1, 3, true, false, 3, first},                       // finger 3 takes the pointer
        {2, 3, true, false, 3, first},                       // finger 5 is only a touch
        {2, 3, true, false, 3, first},                       // and its moves leave the pointer
        {1, 5, false, true, 3, first},                       // finger 3 lifts where it was
        {0, -1, false, false, TouchProbe::kNone, glm::vec2(TouchProbe::kNone)},  // all lifted
    };
    // Has to hold before the loop, which indexes both lists by the same number.
    ASSERT_EQ(probe.seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(probe.seen[i] == expected[i]) << "frame " << i + 1;
}

// A recording keeps which finger each event came from (the mouse's stay pointer events), so
// its replay moves the same fingers: a second finger's drag does not come back as the mouse's.
TEST_F(ScriptRunnerTest, ARecordingKeepsTheFingerOfEachEvent) {
    // Created before the first event is pushed, so that the recording takes in all five.
    SessionRecorder recorder(h.Engine(), 1);
    InputSystem& input = h.Engine().Service<InputSystem>();
    input.PushPointer({PointerEvent::Kind::Down, {100, 200}, 0});
    input.PushPointer({PointerEvent::Kind::Down, {300, 400}, 1});
    // Runs a frame between the two batches, so the recording spans more than one frame and the
    // second batch starts with the drag of finger 1.
    h.RunFrames(1);
    input.PushPointer({PointerEvent::Kind::Move, {350, 400}, 1});
    input.PushPointer({PointerEvent::Kind::Up, {350, 400}, 1});
    input.PushPointer({PointerEvent::Kind::Down, {5, 6}, PointerEvent::kMouse});
    h.RunFrames(1);
    const nlohmann::ordered_json written = ScriptToJson(recorder.Recorded());
    std::vector<std::string> kinds;
    for (const auto& e : written["events"]) {
        // Turns each event into a short label such as "touch move 1" or "pointer down". The test
        // for "touch" must come first: a pointer event has no "finger", and reading a missing
        // member of a const JSON object is undefined.
        kinds.push_back(e.contains("touch") ? "touch " + e["touch"].get<std::string>() + " " +
                                                  std::to_string(e["finger"].get<int>())
                                            : "pointer " + e["pointer"].get<std::string>());
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"touch down 0", "touch down 1", "touch move 1",
                                               "touch up 1", "pointer down"}));
    // Feeds the recording back through the parser, which shows that what the recorder writes is
    // itself a valid script.
    ScriptParseResult replay = ParseScript(written.dump());
    ASSERT_TRUE(replay.script) << replay.error;
    // The third event is the drag, and it still belongs to finger 1 after the round trip.
    EXPECT_EQ(replay.script->events[2].fingerId, 1);
}

TEST_F(ScriptRunnerTest, UnknownCallsAreFoundBeforeTheRun) {
    // The key event in front makes the unknown call the second event but the first call, so the
    // expected events[1] shows that the index counts all events.
    ScriptRunner runner = Make(R"({"events": [{"frame": 1, "key": "back"}, {"frame": 2, "call": "Player.Fly"}]})");
    EXPECT_EQ(runner.CheckCalls(), "events[1].call: unknown call \"Player.Fly\"");
    // A megabyte of a name is quoted by a short prefix.
    ScriptRunner huge = Make(Event("\"call\": \"" + kMegabyte + "\"").c_str());
    // The name is cut to 40 characters, and its full size in bytes is given in place of the rest.
    EXPECT_EQ(huge.CheckCalls(), "events[0].call: unknown call \"" + kMegabyte.substr(0, 40) +
                                     "...\" (1048576 bytes)");
}

TEST_F(ScriptRunnerTest, DumpsAtTwoFramesShowGameTimeAdvancingByFramesTimesFrameDt) {
    ScriptRunner runner = Make(R"({"store": {"level": 4},
        "events": [{"frame": 10, "dump": "early"}, {"frame": 40, "dump": "late"}]})");
    // Puts level 4 into the store ahead of the first frame; the late dump is checked for it.
    runner.ApplyStartState();
    HeadlessRunner headless(h.Engine());
    // A common stem, not a file: each dump goes to stem, dot, dump name and ".json", here
    // state.early.json and state.late.json.
    std::filesystem::path base = h.TempDir() / "state";
    runner.Run(headless, 50, 0.025, base);
    auto read = [&](const char* name) {
        std::ifstream in(base.string() + "." + name + ".json");
        return nlohmann::json::parse(in);
    };
    nlohmann::json early = read("early"), late = read("late");
    EXPECT_EQ(early["frame"], 10);
    EXPECT_EQ(late["frame"], 40);
    // Frames 10 and 40 are 30 apart, and 30 * 0.025 is 0.75 seconds. Taking the difference keeps
    // the test independent of the clock's value at the start, and the tolerance absorbs rounding
    // from adding up the steps.
    EXPECT_NEAR(late["time"].get<double>() - early["time"].get<double>(), 30 * 0.025, 1e-6);
    EXPECT_EQ(late["store"]["level"], 4);
}

TEST_F(ScriptRunnerTest, AClickWithNoControlToPressIsLoggedAndPressesNothing) {
    auto& probe = SceneObject::Create("probe").AddComponent<PointerProbe>();
    // Stands in for a user interface: it maps a control's name to the point to press, and an empty
    // result means there is nothing to press.
    h.Engine().Service<DebugRegistry>().SetClickResolver(
        [](std::string_view name) -> std::optional<glm::vec2> {
            if (name == "Visible") return glm::vec2(100, 200);
            return std::nullopt;
        });
    ScriptRunner runner = Make(R"({"events": [{"frame": 2, "click": "Hidden"}, {"frame": 4, "click": "Visible"}]})");
    HeadlessRunner headless(h.Engine());
    runner.Run(headless, 5, 0.02, {});
    EXPECT_TRUE(h.Log().Contains("script: frame 2: \"Hidden\" not pressed"));
    // The click on "Hidden" leaves no trace in frame 2. The one on "Visible" goes down and up
    // within frame 4.
    EXPECT_EQ(probe.seen, (std::vector<std::pair<uint64_t, std::string>>{{4, "down"}, {4, "up"}}));
}

}  // namespace

namespace {

// Lists folders as well as files, at any depth, with paths relative to `dir`. A stray temporary
// file anywhere below would therefore show up in a comparison.
std::vector<std::string> FilesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        names.push_back(entry.path().lexically_relative(dir).string());
    }
    // Directory iteration has no fixed order, so the names are sorted to compare with a literal
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ScriptRunnerTest, ADumpThatCannotBeWrittenEndsTheRunAndLeavesNothingBehind) {
    const std::filesystem::path dir = h.TempDir() / "out";
    // Also creates `dir` itself. A file cannot take the place of this folder, so the dump named
    // "blocked" fails when the stem is "state".
    std::filesystem::create_directories(dir / "state.blocked.json");  // a folder where a dump goes
    struct Case {
        const char* what;
        std::filesystem::path base;      // the --dump-state file
        uint64_t framesRun;              // the run ends after the frame whose dump failed
        std::vector<std::string> files;  // what `dir` holds afterwards: no temporary file
    };
    // The order matters, as both cases share `dir`. The first writes nothing: its dump in frame 2
    // already fails. The second writes "early" in frame 2 and fails in frame 5, leaving
    // state.early.json behind, which the first case's list does not allow for.
    const Case cases[] = {
        {"its folder does not exist", dir / "missing" / "state", 2, {"state.blocked.json"}},
        {"a folder stands where it goes",
         dir / "state",
         5,
         {"state.blocked.json", "state.early.json"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptRunner runner =
            Make(R"({"events": [{"frame": 2, "dump": "early"}, {"frame": 5, "dump": "blocked"},
                                                  {"frame": 9, "dump": "late"}]})");
        HeadlessRunner headless(h.Engine());
        // Asks for 20 frames and gets back the number that ran. Stopping early also means that the
        // "late" dump of frame 9 is not attempted.
        EXPECT_EQ(runner.Run(headless, 20, 0.02, c.base), c.framesRun);
        EXPECT_FALSE(runner.AllDumpsWritten());
        EXPECT_TRUE(h.Log().Contains("state dump: cannot write"));
        // The whole listing is compared, so a dump written in part or under a temporary name would
        // fail the test.
        EXPECT_EQ(FilesIn(dir), c.files);
    }
}

TEST_F(ScriptRunnerTest, ADumpReplacesAnOlderFileWhole) {
    const std::filesystem::path dir = h.TempDir() / "out";
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "state.json";
    // The old content is cut off in the middle of a string, so any of it left in the new file
    // would break the parse below. The unnamed stream closes at the end of this statement, before
    // the dump is written.
    std::ofstream(file) << "{\"frame\": 1, \"truncat";
    HeadlessRunner headless(h.Engine());
    // Three frames, so that the new dump's frame number differs from the 1 in the old file.
    headless.RunFrames(3, 0.02);
    ASSERT_TRUE(WriteStateDump(h.Engine(), file));
    EXPECT_EQ(nlohmann::json::parse(std::ifstream(file))["frame"], 3);
    // Just the target remains, with no temporary or backup file next to it.
    EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"state.json"}));
}

}  // namespace
