// The reveal and the shop's calls in a scripted run of the ringfall binary: calls with their
// arguments, refusals logged with their reason, a click on the reveal's close control, and the
// "menus" section of the dumps.

#include "tests/support/EngineHarness.h"
#include "tests/support/RunCommand.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using Json = nlohmann::json;

// Standard error is folded into the captured text, so a failing run can print the binary's own
// messages. The text is appended to output, and the exit code is left to the caller to judge.
int RunBinary(const std::string& args, std::string& output) {
    testing_support::CommandResult r =
        testing_support::RunCommand(std::string(RINGFALL_BINARY) + " " + args + " 2>&1");
    output += r.output;
    return r.exitCode;
}

// Looks for the fragment anywhere within a log line, so text around the message does not matter.
bool Logged(const Json& dump, const std::string& fragment) {
    for (const Json& line : dump["log"]) {
        if (line.get<std::string>().find(fragment) != std::string::npos)
            return true;
    }
    return false;
}

// The binary runs as a separate process, so the test sees its effects through the exit code and
// the three dump files. The purchase at frame 5 must be refused because nothing in the script
// opens the shop.
TEST(ShopScriptTest, AScriptOpensAndClosesTheRevealAndIsToldWhatTheShopCannotDoYet) {
    testing_support::EngineHarness h;  // for its temporary directory
    const std::string script = (h.TempDir() / "reveal.json").string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the binary reads it.
    std::ofstream(script) << R"({"seed": 2, "frameDt": 0.02, "frames": 50,
        "store": {"intro": 1, "level": 3, "coins": 500},
        "events": [{"frame": 5, "call": "SkinButtonCoins.Purchase", "args": [5]},
                   {"frame": 6, "call": "NewSkinMenu.Show", "args": [3]},
                   {"frame": 8, "dump": "early"},
                   {"frame": 30, "dump": "rest"},
                   {"frame": 31, "click": "Hide"},
                   {"frame": 33, "call": "NewSkinMenu.Show", "args": [25]},
                   {"frame": 34, "dump": "closed"}]})";
    const std::string dump = (h.TempDir() / "state.json").string();
    std::string output;
    // Stops here on a failed run, since parsing a dump that was not written would throw and hide
    // the output.
    ASSERT_EQ(RunBinary("--script " + script + " --dump-state " + dump, output), 0) << output;

    // A named dump adds its name and .json to the path given on the command line. This one is
    // taken two frames after Show, about 0.04 s in, so the icon is still falling and the glow has
    // not started.
    const Json early = Json::parse(std::ifstream(dump + ".early.json"));
    EXPECT_TRUE(Logged(early, "SkinButtonCoins.Purchase failed: the shop is not built yet"));
    EXPECT_EQ(early["store"]["coins"], 500) << "nothing bought";
    EXPECT_EQ(early["menus"]["shop"]["built"], false);
    EXPECT_EQ(early["menus"]["reveal"]["open"], true);
    EXPECT_EQ(early["menus"]["reveal"]["index"], 3);
    EXPECT_EQ(early["menus"]["reveal"]["glowScale"], 0.0) << "the glow waits 0.1 s";
    EXPECT_GT(early["menus"]["reveal"]["iconPosition"][1].get<double>(), 100.0) << "dropping";

    // 24 frames after Show, about 0.48 s: the drop has ended and the glow has its full size, but
    // it keeps turning.
    const Json rest = Json::parse(std::ifstream(dump + ".rest.json"));
    EXPECT_EQ(rest["menus"]["reveal"]["iconPosition"], Json::array({0.0, 0.0}));
    EXPECT_EQ(rest["menus"]["reveal"]["glowScale"], 1.0);
    EXPECT_GT(rest["menus"]["reveal"]["glowAngle"].get<double>(), 0.0);

    // The refused Show at frame 33 comes after the click and before this dump, so it also must not
    // have opened the reveal again.
    const Json closed = Json::parse(std::ifstream(dump + ".closed.json"));
    EXPECT_EQ(closed["menus"]["reveal"]["open"], false) << "the click on Hide closed it";
    EXPECT_TRUE(Logged(closed, "NewSkinMenu.Show failed: skin index 25 is out of range"));
}

}  // namespace
