// The ringfall binary from outside: flags, exit codes, scripted runs and dumps.

#include "tests/support/EngineHarness.h"
#include "tests/support/NoGlContext.h"
#include "tests/support/RunCommand.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Result {
    int exitCode;
    std::string output;  // stdout and stderr
};

// `environment` goes before the command ("NAME=value ...").
Result RunBinary(const std::string& args, const std::string& environment = "") {
    testing_support::CommandResult run = testing_support::RunCommand(
        environment + " " + std::string(RINGFALL_BINARY) + " " + args + " 2>&1");
    return {run.exitCode, std::move(run.output)};
}

class BinaryTest : public ::testing::Test {
protected:
    testing_support::EngineHarness h;  // for its temporary directory
    std::string Write(const char* name, const std::string& text) {
        std::string path = (h.TempDir() / name).string();
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(BinaryTest, BadFlagsGiveAUsageLineAndExitCode2) {
    const char* bad[] = {"--bogus", "--frames -3", "--frames 0", "--frames 1099511627777",
                         "--seed x", "--frame-dt 5", "--frame-dt nan", "--frame-dt -nan",
                         "--frame-dt inf", "--frame-dt 0.00001", "--script /nonexistent/file.json",
                         // A seed is a 64-bit decimal integer: no fraction, exponent, sign or 23
                         // digits, which a conversion would round or wrap to some other seed.
                         "--seed 1.5", "--seed 1e23", "--seed 100000000000000000000000",
                         "--seed -1", "--seed 18446744073709551616",
                         // An empty directory or file is not the default one.
                         "--data-dir ''", "--dump-state ''", "--assets ''", "--screenshot ''",
                         "--headless --screenshot shot.png",
                         "--script /dev/null --screenshot shot.png",
                         // The autoplay player's settings: in range and finite.
                         "--autoplay -1", "--autoplay x", "--reaction-ms nan",
                         "--reaction-ms 3000", "--drag-speed 0", "--give-up inf",
                         "--autoplay 1 --script /dev/null"};
    for (const char* args : bad) {
        SCOPED_TRACE(args);
        Result r = RunBinary(args);
        EXPECT_EQ(r.exitCode, 2) << r.output;
        EXPECT_NE(r.output.find("usage: ringfall"), std::string::npos) << r.output;
        // The problem and the usage line; CLI11's own range of a double ran to 300 digits.
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 2) << r.output;
        EXPECT_LT(r.output.size(), 400u) << r.output;
    }
    Result help = RunBinary("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--headless"), std::string::npos);
}

TEST_F(BinaryTest, AMalformedScriptIsRefusedWithOneLineNamingTheEntry) {
    std::string script = Write("bad.json", R"({"events": [{"frame": 1, "key": "back"}, {"frame": "x", "dump": "a"}]})");
    Result r = RunBinary("--script " + script + " --data-dir " + (h.TempDir() / "data").string());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("events[1].frame: expected a non-negative integer"), std::string::npos) << r.output;
}

std::string Repeat(const std::string& part, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i)
        out += part;
    return out;
}

// The binary's answer to scripts that crashed it (an exception out of the parser, a stack
// overflow printing the bad value): exit 2 and one short line. The parser's table has the rest.
TEST_F(BinaryTest, HostileScriptsEndWithExitCode2AndOneShortLine) {
    struct Case {
        const char* what;
        std::string script;
        const char* message;
    };
    const Case cases[] = {
        {"a number beyond a double", R"({"frames": 1e400})", "frames: number overflow"},
        {"nesting 100,000 deep", R"({"seed": )" + Repeat("[", 100000) + Repeat("]", 100000) + "}",
         "seed: arrays and objects nested deeper than 32 levels"},
        {"a pointer at 1e300",
         R"({"events": [{"frame": 1, "pointer": "move", "x": 1e300, "y": 5}]})",
         "events[0].x: expected a pixel position"},
        {"frames 2^64", R"({"frames": 18446744073709551616})", "frames: expected a frame count"},
        {"a call argument past 32 bits",
         R"({"events": [{"frame": 1, "call": "Player.AddScore", "args": [4294967301]}]})",
         "events[0].args[0]: 4294967301 does not fit in a 32-bit integer"},
        {"a dump name with a NUL", R"({"events": [{"frame": 1, "dump": "ok\u0000tail"}]})",
         "events[0].dump: \"ok\\u0000tail\" holds a control character"},
        {"a megabyte unknown key", "{\"" + Repeat("k", 1 << 20) + "\": 1}", "unknown member \"kkk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string script = Write("hostile.json", c.script);
        Result r = RunBinary("--script " + script + " --dump-state " +
                             (h.TempDir() / "state.json").string());
        EXPECT_EQ(r.exitCode, 2) << r.output.substr(0, 400);
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output.substr(0, 400);
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output.substr(0, 400);
        EXPECT_LT(r.output.size(), 300u);
        EXPECT_FALSE(std::filesystem::exists(h.TempDir() / "state.json")) << "nothing ran";
    }
}

// A dump that cannot be written is a failed run, and no dump is ever left half written.
TEST_F(BinaryTest, ADumpThatCannotBeWrittenFailsTheRun) {
    const std::filesystem::path dir = h.TempDir() / "out";
    std::filesystem::create_directories(dir / "taken.json");  // a folder where the dump goes
    std::string script =
        Write("dumps.json", R"({"frames": 10, "events": [{"frame": 3, "dump": "three"}]})");
    struct Case {
        const char* what;
        std::string args;
    };
    const Case cases[] = {
        {"a script's named dump, its folder missing",
         "--script " + script + " --dump-state " + (dir / "missing" / "state.json").string()},
        {"the final dump of a script, a folder in its place",
         "--script " + script + " --dump-state " + (dir / "taken.json").string()},
        {"the final dump of a headless run, its folder missing",
         "--headless --frames 3 --data-dir " + (h.TempDir() / "data").string() + " --dump-state " +
             (dir / "missing" / "state.json").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Result r = RunBinary(c.args);
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find("state dump: cannot write"), std::string::npos) << r.output;
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        left.push_back(entry.path().lexically_relative(dir).string());
    }
    std::sort(left.begin(), left.end());
    // The second case wrote its named dump before the final one failed; nothing else is left.
    EXPECT_EQ(left, (std::vector<std::string>{"taken.json", "taken.json.three.json"}));
}

// --screenshot promises a picture: with no display to draw in, the run fails instead of
// quietly running headless.
TEST_F(BinaryTest, AScreenshotWithNoDisplayFails) {
    const std::filesystem::path shot = h.TempDir() / "shot.png";
    Result r = RunBinary("--screenshot " + shot.string() + " --frames 2 --data-dir " +
                             (h.TempDir() / "data").string(),
                         "SDL_VIDEODRIVER=no-such-driver");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("no screenshot taken"), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(shot));
}

// The start prints the game's own lines only: the video and audio drivers' probing (ALSA's
// configuration errors, a Wayland client missing its session) stays off the console, and the
// outcome of each probe is one line.
TEST_F(BinaryTest, TheStartPrintsOnlyTheGamesOwnLines) {
    const std::string data = " --frames 3 --data-dir " + (h.TempDir() / "data").string();
    struct Case {
        const char* what;
        std::string environment;
        const char* outcome;  // the one line (fragment) this start must print once
    } cases[] = {
        {"no display at all",
         "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER", "no display"},
        // A real window on SDL's offscreen driver; ALSA without a card prints its probing.
        {"a window, audio through ALSA",
         "env -u XDG_RUNTIME_DIR SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=alsa", "audio: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Result r = RunBinary(data, c.environment);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(r.output.find("ALSA lib"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("XDG_RUNTIME_DIR"), std::string::npos) << r.output;
        size_t lines = 0;
        std::istringstream in(r.output);
        for (std::string line; std::getline(in, line);)
            lines += line.find(c.outcome) != std::string::npos;
        EXPECT_EQ(lines, 1u) << r.output;
    }
}

TEST_F(BinaryTest, AScriptRunsHeadlessWritesItsStoreAndDumps) {
    std::string script = Write("run.json", R"({"seed": 3, "frameDt": 0.02, "frames": 25,
        "store": {"intro": 1, "level": 4}, "events": [{"frame": 5, "dump": "five"}]})");
    std::string dump = (h.TempDir() / "state.json").string();
    Result r = RunBinary("--script " + script + " --dump-state " + dump);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    nlohmann::json atExit = nlohmann::json::parse(std::ifstream(dump));
    nlohmann::json five = nlohmann::json::parse(std::ifstream(dump + ".five.json"));
    EXPECT_EQ(atExit["frame"], 25);
    EXPECT_EQ(five["frame"], 5);
    EXPECT_NEAR(atExit["time"].get<double>(), 0.5, 1e-5);
    EXPECT_EQ(atExit["store"]["level"], 4);
    EXPECT_EQ(atExit["store"]["intro"], 1);
}

TEST_F(BinaryTest, ProgressSurvivesARestartOnTheSameDataDir) {
    std::string dataDir = (h.TempDir() / "data").string();
    // A key no play in two frames touches (a bought skin), seeded runs.
    std::string script = Write("seed.json", R"({"seed": 1, "frames": 2, "store": {"purchased3": 1}})");
    ASSERT_EQ(RunBinary("--script " + script + " --data-dir " + dataDir).exitCode, 0);
    std::string dump = (h.TempDir() / "after.json").string();
    Result r = RunBinary("--headless --seed 1 --frames 2 --data-dir " + dataDir + " --dump-state " + dump);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(nlohmann::json::parse(std::ifstream(dump))["store"]["purchased3"], 1);
}

TEST_F(BinaryTest, AScriptedDragTurnsTheTowerAndAClickOnAHiddenControlPressesNothing) {
    // 270 px of a 1080-px screen: -0.8 x 500 x 270 / 1080 = -100 degrees.
    std::string script = Write("drag.json", R"({"seed": 1, "frameDt": 0.0166667, "frames": 14,
        "screen": [1080, 1920], "store": {"intro": 1, "level": 4},
        "events": [{"frame": 10, "pointer": "down", "x": 540, "y": 1500},
                   {"frame": 11, "pointer": "move", "x": 810, "y": 1500},
                   {"frame": 12, "pointer": "up"}, {"frame": 12, "dump": "drag"},
                   {"frame": 13, "click": "RestartButton"}]})");
    std::string dump = (h.TempDir() / "state.json").string();
    Result r = RunBinary("--script " + script + " --dump-state " + dump);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    nlohmann::json drag = nlohmann::json::parse(std::ifstream(dump + ".drag.json"));
    EXPECT_NEAR(drag["tower"]["rotationY"].get<double>(), -100.0, 1e-3);
    EXPECT_FALSE(drag["objects"]["menu"]["active"]) << "the first accepted drag hides the start menu";
    nlohmann::json atExit = nlohmann::json::parse(std::ifstream(dump));
    EXPECT_FALSE(atExit["objects"]["GameOverMenu"]["active"]);
    bool logged = false;
    for (const auto& line : atExit["log"]) {
        logged |= line.get<std::string>().find("\"RestartButton\" not pressed") != std::string::npos;
    }
    EXPECT_TRUE(logged) << "a control on an inactive screen is not pressed";
}

TEST_F(BinaryTest, ARecordedWindowSessionReplaysHeadlessToTheSameState) {
    std::string dir = h.TempDir().string();
    Result recorded =
        RunBinary("--level 2 --seed 5 --frames 90 --window 360x640 --record " + dir +
                      "/rec.json --data-dir " + dir + "/data --dump-state " + dir + "/window.json",
                  // A real window on SDL's offscreen driver, no display needed;
                  // the sanitizer build checks for leaks, the GL driver's own
                  // suppressed.
                  "SDL_VIDEODRIVER=offscreen");
    if (recorded.output.find("no display") != std::string::npos) {
        NO_GL_CONTEXT_SKIP_OR_FAIL(recorded.output);
    }
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    Result replayed =
        RunBinary("--script " + dir + "/rec.json --dump-state " + dir + "/replay.json");
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
    nlohmann::json script = nlohmann::json::parse(std::ifstream(dir + "/rec.json"));
    EXPECT_EQ(script["seed"], 5);
    EXPECT_EQ(script["frameDts"].size(), 90u);
    EXPECT_EQ(script["store"]["level"], 2);
    nlohmann::json a = nlohmann::json::parse(std::ifstream(dir + "/window.json"));
    nlohmann::json b = nlohmann::json::parse(std::ifstream(dir + "/replay.json"));
    a.erase("log");  // the window session logs its device and window lines
    b.erase("log");
    EXPECT_EQ(a, b);
}

}  // namespace
