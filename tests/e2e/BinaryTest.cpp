// The ringfall binary from outside: flags, exit codes, scripted runs and dumps.

#include "tests/support/EngineHarness.h"
#include "tests/support/NoGlContext.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

struct Result {
    int exitCode;
    std::string output;  // stdout and stderr
};

// `environment` goes before the command ("NAME=value ...").
Result RunBinary(const std::string& args, const std::string& environment = "") {
    std::string command = environment + " " + std::string(RINGFALL_BINARY) + " " + args + " 2>&1";
    Result r{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) r.output.append(buffer, n);
    int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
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
    const char* bad[] = {"--bogus", "--frames -3", "--frames 0", "--seed x", "--frame-dt 5",
                         "--script /nonexistent/file.json"};
    for (const char* args : bad) {
        Result r = RunBinary(args);
        EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.output;
        EXPECT_NE(r.output.find("usage: ringfall"), std::string::npos) << args;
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
