// The whole game through the binary, played by the autoplay player from a fresh store: the
// introduction and the first levels, a cage level and the freed skin, a bonus level, the shop,
// a failure with its revival, and a kill in the middle of a level. Every run starts from its own
// empty data directory; --level starts later levels the way the store would hold them.

#include "tests/support/EngineHarness.h"
#include "tests/support/RunCommand.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using nlohmann::json;

struct Line {
    std::string level;  // "intro" or "level N"
    std::string kind;   // "", "bonus" or "cage"
    std::string outcome;
    double seconds = 0.0;
    int score = 0, coins = 0, failures = 0, revivals = 0;
};

// The player's per-level lines in `output` ("level 10 (cage): completed in 35.2 s, score 2847,
// coins 70 (+7), smashes 4, failures 0, revivals 0"); other lines are skipped.
std::vector<Line> LevelLines(const std::string& output) {
    std::vector<Line> out;
    std::istringstream lines(output);
    for (std::string text; std::getline(lines, text);) {
        const size_t colon = text.find(": ");
        if (colon == std::string::npos)
            continue;
        Line l;
        std::string head = text.substr(0, colon);
        for (const char* kind : {"bonus", "cage"}) {
            const std::string suffix = std::string(" (") + kind + ")";
            if (head.size() > suffix.size() && head.ends_with(suffix)) {
                l.kind = kind;
                head.resize(head.size() - suffix.size());
            }
        }
        int number = 0;
        char rest = 0;
        if (head != "intro" && std::sscanf(head.c_str(), "level %d%c", &number, &rest) != 1)
            continue;
        l.level = head;
        const std::string tail = text.substr(colon + 2);
        const size_t in = tail.find(" in ");
        if (in == std::string::npos)
            continue;
        l.outcome = tail.substr(0, in);
        int gained = 0, smashes = 0;
        if (std::sscanf(tail.c_str() + in,
                        " in %lf s, score %d, coins %d (%d), smashes %d, failures %d, revivals %d",
                        &l.seconds, &l.score, &l.coins, &gained, &smashes, &l.failures,
                        &l.revivals) != 7)
            continue;
        out.push_back(l);
    }
    return out;
}

// What the output says was spent after its last level line: the prices of the purchases
// reported after it ("bought skin 3 for 80 coins, coins 12"). `reported` collects every skin a
// purchase line names.
int SpentAfterTheLastLevelLine(const std::string& output, std::vector<int>& reported) {
    int spent = 0;
    std::istringstream lines(output);
    for (std::string text; std::getline(lines, text);) {
        int skin = 0, price = 0, coins = 0;
        if (std::sscanf(text.c_str(), "bought skin %d for %d coins, coins %d", &skin, &price,
                        &coins) == 3) {
            spent += price;
            reported.push_back(skin);
        } else if (!LevelLines(text).empty()) {
            spent = 0;
        }
    }
    return spent;
}

// The skins' prices in the shipped content (a JSON file with comments).
std::vector<int> SkinPrices() {
    std::ifstream file(std::string(RINGFALL_SOURCE_CONFIG_DIR) + "/game.json");
    const json game = json::parse(file, nullptr, true, true);
    std::vector<int> prices;
    for (const json& skin : game.at("skins"))
        prices.push_back(skin.at("price").get<int>());
    return prices;
}

class AutoplayBinaryTest : public ::testing::Test {
protected:
    testing_support::EngineHarness h;  // for its temporary directory

    std::string DataDir() { return (h.TempDir() / "data").string(); }
    std::string DumpFile() { return (h.TempDir() / "state.json").string(); }

    // Runs the binary headless on this test's store; the exit state goes to DumpFile().
    testing_support::CommandResult Run(const std::string& args) {
        return testing_support::RunCommand(
            std::string(RINGFALL_BINARY) + " --headless --data-dir " + DataDir() +
            " --dump-state " + DumpFile() + " " + args + " 2>/dev/null");
    }
    json Dump() {
        std::ifstream in(DumpFile());
        return json::parse(in, nullptr, false);
    }
};

TEST_F(AutoplayBinaryTest, AFreshStorePlaysTheIntroductionThenTheFirstLevels) {
    const auto run = Run("--seed 1 --autoplay 3");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<Line> lines = LevelLines(run.output);
    ASSERT_EQ(lines.size(), 3u) << run.output;
    EXPECT_EQ(lines[0].level, "intro");
    EXPECT_EQ(lines[1].level, "level 1");
    EXPECT_EQ(lines[2].level, "level 2");
    for (const Line& l : lines)
        EXPECT_EQ(l.outcome, "completed") << run.output;
    // The score carries from level to level.
    EXPECT_GT(lines[2].score, lines[1].score);
    const json store = Dump()["store"];
    EXPECT_EQ(store["intro"], 1);
    EXPECT_EQ(store["level"], 2);
    EXPECT_EQ(store["coins"], lines[2].coins);
    EXPECT_GE(store["best"].get<int>(), lines[2].score);
}

TEST_F(AutoplayBinaryTest, AFreedCageCharacterIsWornOnTheNextLevelWithTheRevealOpen) {
    const auto run = Run("--seed 3 --level 9 --autoplay 1");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<Line> lines = LevelLines(run.output);
    ASSERT_EQ(lines.size(), 1u) << run.output;
    EXPECT_EQ(lines[0].level, "level 10");
    EXPECT_EQ(lines[0].kind, "cage");
    EXPECT_EQ(lines[0].outcome, "completed");
    EXPECT_EQ(Dump()["store"]["new_skin"], 1);

    // The next start: level 11 wearing the character of level 10's cage, the reveal showing it.
    const auto next = Run("--frames 30");
    ASSERT_EQ(next.exitCode, 0) << next.output;
    const json dump = Dump();
    EXPECT_EQ(dump["store"]["level"], 10);
    EXPECT_EQ(dump["store"]["skin"], 12);
    EXPECT_EQ(dump["store"]["new_skin"], 0);
    EXPECT_EQ(dump["menus"]["reveal"]["open"], true);
    EXPECT_EQ(dump["menus"]["reveal"]["index"], 12);
}

TEST_F(AutoplayBinaryTest, ABonusLevelRunsToItsTimer) {
    const auto run = Run("--seed 2 --level 4 --autoplay 1");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<Line> lines = LevelLines(run.output);
    ASSERT_EQ(lines.size(), 1u) << run.output;
    EXPECT_EQ(lines[0].level, "level 5");
    EXPECT_EQ(lines[0].kind, "bonus");
    EXPECT_EQ(lines[0].outcome, "completed");
    // The countdown is 30 s from the first broken platform, and time bonuses only add to it.
    EXPECT_GE(lines[0].seconds, 30.0);
    EXPECT_EQ(Dump()["store"]["level"], 5);
}

TEST_F(AutoplayBinaryTest, CoinsEarnedBuyASkinInTheShop) {
    const auto run = Run("--seed 4 --level 1 --autoplay 1 --autoplay-shop");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<Line> lines = LevelLines(run.output);
    ASSERT_EQ(lines.size(), 1u) << run.output;
    const json store = Dump()["store"];
    // The coins video's 100 coins bought the cheapest skin (1, for 50), which the hero wears.
    EXPECT_EQ(store.value("purchased1", 0), 1) << store.dump();
    EXPECT_EQ(store["skin"], 1);
    EXPECT_EQ(store["coins"], lines[0].coins);
    EXPECT_GE(lines[0].coins, 50);
    // The purchase has its line, with the coins left after it.
    EXPECT_NE(run.output.find("bought skin 1 for 50 coins, coins 50\n"), std::string::npos)
        << run.output;
}

TEST_F(AutoplayBinaryTest, AFailureIsRevivedByTheVideoAndTheLevelCompleted) {
    // On level 61 the player fails now and then; the first seed whose attempt failed once and
    // still completed the level shows the whole way (a few seeds do: the test does not hang on
    // one seed's tower, which any change of the content or the player moves).
    Line revived;
    for (int seed = 1; seed <= 8 && revived.level.empty(); ++seed) {
        std::filesystem::remove_all(DataDir());
        const auto run = Run("--level 60 --autoplay 1 --seed " + std::to_string(seed));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const std::vector<Line> lines = LevelLines(run.output);
        ASSERT_EQ(lines.size(), 1u) << run.output;
        if (lines[0].failures == 1 && lines[0].outcome == "completed")
            revived = lines[0];
    }
    ASSERT_FALSE(revived.level.empty()) << "no seed failed once and then completed level 61";
    EXPECT_EQ(revived.revivals, 1);
    // The revival went through the native layer: a rewarded video (command 6) answered watched
    // (command 8, flag 1), and the level's end was written.
    const json dump = Dump();
    bool videoRequested = false, watched = false;
    for (const json& entry : dump["native"]) {
        const std::string text = entry.value("text", entry.value("message", ""));
        videoRequested = videoRequested || text.find("\"cmd\":\"6\"") != std::string::npos;
        watched = watched || (text.find("\"cmd\":\"8\"") != std::string::npos &&
                              text.find("\"flag\":\"1\"") != std::string::npos);
    }
    EXPECT_TRUE(videoRequested) << dump["native"].dump();
    EXPECT_TRUE(watched) << dump["native"].dump();
    EXPECT_EQ(dump["store"]["level"], 61);
}

TEST_F(AutoplayBinaryTest, AKillInTheMiddleOfALevelLosesNoProgress) {
    // The player plays on (and shops) until the kill, which lands in the middle of a level.
    const std::string out = (h.TempDir() / "lines.txt").string();
    const std::string command = std::string(RINGFALL_BINARY) + " --headless --seed 5 --level 1 " +
                                "--autoplay --autoplay-shop --data-dir " + DataDir() + " > " + out +
                                " 2>/dev/null";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setpgid(0, 0);
        execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Until two levels are done, then a moment more: the kill comes in the third.
    std::vector<Line> before;
    for (int i = 0; i < 600 && before.size() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::stringstream text;
        text << std::ifstream(out).rdbuf();
        before = LevelLines(text.str());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(before.size(), 2u);
    std::stringstream text;
    text << std::ifstream(out).rdbuf();
    const std::vector<Line> lines = LevelLines(text.str());
    const Line& last = lines.back();

    const auto restart = Run("--frames 3");
    ASSERT_EQ(restart.exitCode, 0) << restart.output;
    const json store = Dump()["store"];
    // The level after the last one completed; coins at least those of its line (coins picked
    // up after it are kept too) less what was spent in the shop since; the best score; the skin
    // bought at the start.
    int completed = 0;
    for (const Line& l : lines)
        completed += l.outcome == "completed" ? 1 : 0;
    // A level completes (and writes "level") one frame before the player writes its line: a
    // kill in that frame finds one level more in the store than in the lines.
    const int level = store["level"].get<int>();
    EXPECT_TRUE(level == 1 + completed || level == 2 + completed) << level << "\n" << text.str();
    // Spent since the last line: the purchases reported after it, and one the kill may have cut
    // off from its line (a purchase is reported the frame after the shop takes it).
    std::vector<int> reported;
    int spent = SpentAfterTheLastLevelLine(text.str(), reported);
    const std::vector<int> prices = SkinPrices();
    for (size_t skin = 1; skin < prices.size(); ++skin) {
        const bool bought = store.value("purchased" + std::to_string(skin), 0) == 1;
        if (bought && std::find(reported.begin(), reported.end(), skin) == reported.end())
            spent += prices[skin];
    }
    EXPECT_GE(store["coins"].get<int>() + spent, last.coins) << text.str() << store.dump();
    EXPECT_GE(store["best"].get<int>(), last.score);
    // Skins bought stay bought, and the one worn is one of them (the player buys on as coins
    // come in).
    EXPECT_EQ(store.value("purchased1", 0), 1) << store.dump();
    const int skin = store["skin"].get<int>();
    EXPECT_EQ(store.value("purchased" + std::to_string(skin), 0), 1) << store.dump();
}

}  // namespace
