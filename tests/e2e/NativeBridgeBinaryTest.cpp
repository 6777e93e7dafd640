// The native bridge in scripted runs of the binary: the desktop native layer answers a revival
// video after 1 s of game time by its --ads setting, "native" events inject messages as the
// layer's, and the dump's "native" section lists every call and message in order.

#include "tests/support/EngineHarness.h"
#include "tests/support/RunCommand.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

int RunRingfall(const std::string& args, std::string& output) {
    testing_support::CommandResult r =
        testing_support::RunCommand(std::string(RINGFALL_BINARY) + " " + args + " 2>&1");
    output += r.output;
    return r.exitCode;
}

// The failure at frame 5, the revive control at frame 30 (the video is asked for in that frame);
// `extra` adds events.
std::string ReviveScript(const std::string& extra) {
    return R"({"seed": 1, "frameDt": 0.02, "frames": 120, "store": {"intro": 1, "level": 2},
        "events": [{"frame": 5, "call": "Player.GameOver"}, {"frame": 30, "click": "Revive"})" +
           extra + "]}";
}

TEST(NativeBridgeBinaryTest, TheRevivalVideoIsAnsweredByTheAdsSetting) {
    struct Case {
        const char* name;
        std::string flags;
        std::string extraEvents;
        bool revived;
        nlohmann::json message;  // the one message handled: frame and text; null for none
    };
    const Case cases[] = {
        // 1 s of game time is 50 frames of 0.02 s: played through frame 80, handled at 81.
        {"fill", "", "", true, {{"frame", 81}, {"message", R"({"cmd":"8","flag":"1"})"}}},
        {"nofill answers at once",
         "--ads nofill",
         "",
         false,
         {{"frame", 31}, {"message", R"({"cmd":"8","flag":"0"})"}}},
        {"never", "--ads never", "", false, nullptr},
        {"a scripted message",
         "--ads never",
         R"(, {"frame": 40, "native": "{\"cmd\":\"8\",\"flag\":\"1\"}"})",
         true,
         {{"frame", 40}, {"message", R"({"cmd":"8","flag":"1"})"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::EngineHarness h;
        const std::string script = (h.TempDir() / "run.json").string();
        std::ofstream(script) << ReviveScript(c.extraEvents);
        const std::string dump = (h.TempDir() / "state.json").string();
        std::string output;
        ASSERT_EQ(
            RunRingfall("--script " + script + " --dump-state " + dump + " " + c.flags, output), 0)
            << output;
        const nlohmann::json state = nlohmann::json::parse(std::ifstream(dump));

        EXPECT_EQ(state["objects"]["GameOverMenu"]["active"], !c.revived);
        EXPECT_EQ(state["hero"]["enabled"], c.revived);
        nlohmann::json expected = nlohmann::json::array({
            {{"frame", 0}, {"call", "setListener"}, {"proxy", 1}},
            {{"frame", 0}, {"call", "receiveOrbelMessage"}, {"text", R"({"cmd":"2","exit":"0"})"}},
            {{"frame", 30}, {"call", "receiveOrbelMessage"}, {"text", R"({"cmd":"6"})"}},
        });
        if (!c.message.is_null()) {
            nlohmann::json message = c.message;
            message["bridge"] = 1;
            expected.push_back(message);
        }
        EXPECT_EQ(state["native"], expected);
        EXPECT_EQ(state["const"]["CMD_SHOW_VIEDO"], 6);
        EXPECT_EQ(state["const"]["forceToExit"], false);
    }
}

TEST(NativeBridgeBinaryTest, TheCoinsVideoGrantsItsCoinsOnceWatched) {
    testing_support::EngineHarness h;
    const std::string script = (h.TempDir() / "coins.json").string();
    std::ofstream(script) << R"({"seed": 1, "frameDt": 0.02, "frames": 70,
        "store": {"intro": 1, "level": 2, "coins": 7},
        "events": [{"frame": 3, "call": "VIdeOAD.CoinsCallBack"}, {"frame": 40, "dump": "playing"}]})";
    const std::string dump = (h.TempDir() / "state.json").string();
    std::string output;
    ASSERT_EQ(RunRingfall("--script " + script + " --dump-state " + dump, output), 0) << output;
    EXPECT_EQ(nlohmann::json::parse(std::ifstream(dump + ".playing.json"))["store"]["coins"], 7);
    EXPECT_EQ(nlohmann::json::parse(std::ifstream(dump))["store"]["coins"], 107);
}

TEST(NativeBridgeBinaryTest, TheBackKeyEndsTheRunAtOnce) {
    testing_support::EngineHarness h;
    const std::string script = (h.TempDir() / "back.json").string();
    std::ofstream(script) << R"({"seed": 1, "frames": 100, "store": {"intro": 1, "level": 2},
        "events": [{"frame": 10, "key": "back"}]})";
    std::string output;
    ASSERT_EQ(RunRingfall("--script " + script, output), 0) << output;
    EXPECT_NE(output.find("ran 10 frames"), std::string::npos) << output;
}

}  // namespace

namespace {

TEST(NativeBridgeBinaryTest, BadNativeLayerFlagsGiveTheUsageLine) {
    const char* cases[] = {"--ads sometimes", "--ads", "--ads FILL", "--java-player-class \"\""};
    for (const char* flags : cases) {
        SCOPED_TRACE(flags);
        std::string output;
        EXPECT_EQ(RunRingfall(std::string("--headless --frames 1 ") + flags, output), 2) << output;
        EXPECT_NE(output.find("usage: ringfall"), std::string::npos) << output;
    }
    std::string output;
    EXPECT_EQ(
        RunRingfall("--headless --frames 2 --ads nofill --java-player-class org.example.Other",
                    output),
        0)
        << output;
    // The bridge finds the activity through the class it was told of and completes its start.
    EXPECT_EQ(output.find("no class"), std::string::npos) << output;
    EXPECT_NE(output.find("native layer: init ({\"cmd\":\"2\",\"exit\":\"0\"})"), std::string::npos)
        << output;
}

}  // namespace
