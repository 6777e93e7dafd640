// The game's own flags of the ringfall binary: --level, --dump-tower, --assets (content and
// sounds), the menus' --fps, --fps-gui, --debug-coins and --package-id, and a content problem
// stopping the start.

#include "tests/support/GameHarness.h"
#include "tests/support/RunCommand.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each test starts the built ringfall binary as its own process and judges it from outside: by its
// exit code, by what it prints and by the store or state file it leaves behind. RunBinary does
// every start and hands back a Result, and Keys turns a JSON object into its field names for the
// layout checks. The EngineHarness in each test serves for its temporary directory, which holds
// the captured stderr, copied assets, scripts and data.
struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The shell sends stderr to a file because RunCommand hands back one output string, and the tests
// need the two streams apart. The shell also splits args, so a caller can quote an argument, while
// a path containing a space would fall apart. Each call overwrites stderr.txt, which is why its
// text is copied into the Result.
Result RunBinary(testing_support::EngineHarness& h, const std::string& args) {
    std::string errFile = (h.TempDir() / "stderr.txt").string();
    std::string command = std::string(RINGFALL_BINARY) + " " + args + " 2>" + errFile;
    Result r;
    testing_support::CommandResult run = testing_support::RunCommand(command);
    r.exitCode = run.exitCode;
    r.out = std::move(run.output);
    std::ifstream in(errFile);
    // Stream buffer iterators skip no whitespace, so the newlines that the tests count are kept. A
    // file that could not be opened gives an empty string.
    r.err.assign(std::istreambuf_iterator<char>(in), {});
    return r;
}

// ordered_json keeps the fields in the order they were printed, so comparing this list checks the
// order as well as the names; plain nlohmann::json would sort them.
std::vector<std::string> Keys(const nlohmann::ordered_json& o) {
    std::vector<std::string> keys;
    for (auto it = o.begin(); it != o.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

}  // namespace

TEST(GameFlagsTest, DumpTowerPrintsTheTowerInItsDocumentedForm) {
    testing_support::EngineHarness h;
    Result r = RunBinary(h, "--headless --level 19 --seed 5 --dump-tower");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);  // one JSON object, one line
    nlohmann::ordered_json dump = nlohmann::ordered_json::parse(r.out);
    EXPECT_EQ(Keys(dump), (std::vector<std::string>{"level", "isBonus", "isIntro", "platforms",
                                                    "bonuses", "walls", "cage"}));
    EXPECT_EQ(dump["level"], 19);
    EXPECT_EQ(dump["isBonus"], false);
    EXPECT_EQ(dump["isIntro"], false);
    ASSERT_EQ(dump["platforms"].size(), 33u);
    EXPECT_EQ(
        Keys(dump["platforms"][0]),
        (std::vector<std::string>{"slot", "y", "templateIndex", "isEnd", "turnDegrees", "unit"}));
    // The parsed number is a double, and 0.1 as a double is not equal to 0.1f, so it is narrowed
    // to float first.
    EXPECT_EQ(dump["platforms"][0]["y"].get<float>(), 0.1f);
    EXPECT_EQ(dump["platforms"][32]["templateIndex"], -1);
    EXPECT_EQ(dump["platforms"][32]["isEnd"], true);
    ASSERT_FALSE(dump["bonuses"].empty());
    EXPECT_EQ(Keys(dump["bonuses"][0]),
              (std::vector<std::string>{"slot", "bonusType", "isCoinTemplate", "position"}));
    EXPECT_EQ(dump["walls"].size(), 11u);
    EXPECT_EQ(Keys(dump["walls"][0]), (std::vector<std::string>{"index", "y"}));
    ASSERT_TRUE(dump["cage"].is_object());  // level 19 is a cage level
    EXPECT_EQ(Keys(dump["cage"]), (std::vector<std::string>{"skin", "bubble"}));
}

TEST(GameFlagsTest, DumpTowerIsReproducibleBySeedAndVariesWithIt) {
    testing_support::EngineHarness h;
    Result a = RunBinary(h, "--headless --level 44 --seed 9 --dump-tower");
    Result b = RunBinary(h, "--headless --level 44 --seed 9 --dump-tower");
    Result c = RunBinary(h, "--headless --level 44 --seed 10 --dump-tower");
    ASSERT_EQ(a.exitCode, 0) << a.err;
    // Whole outputs are compared, so a single field that changed between runs would fail here. The
    // level is 44 in all three, which leaves the seed as the reason for c to differ.
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out, c.out);
    // Without --level a fresh store plays the introduction.
    Result intro = RunBinary(h, "--headless --seed 9 --dump-tower");
    ASSERT_EQ(intro.exitCode, 0) << intro.err;
    nlohmann::json dump = nlohmann::json::parse(intro.out);
    EXPECT_EQ(dump["isIntro"], true);
    EXPECT_EQ(dump["cage"]["bubble"], true);
}

TEST(GameFlagsTest, MalformedContentStopsWithOneLineAndExitCodeOne) {
    testing_support::EngineHarness h;
    // The real configuration is copied first and one file then replaced, so the rest of the config
    // is good and the error has to come from levels.json.
    std::filesystem::path assets = h.TempDir() / "assets";
    std::filesystem::create_directories(assets / "config");
    std::filesystem::copy(testing_support::GameHarness::ConfigDir(), assets / "config",
                          std::filesystem::copy_options::overwrite_existing |
                              std::filesystem::copy_options::recursive);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // binary reads it. The first entry of levels is the number 1, and the message below points at
    // it as levels[0].
    std::ofstream(assets / "config" / "levels.json")
        << "{\"introLevel\": {\"platformChances\": [1]}, \"levels\": [1]}";
    for (const char* args : {"--headless --frames 2", "--headless --level 3 --dump-tower"}) {
        SCOPED_TRACE(args);
        Result r = RunBinary(h, std::string(args) + " --assets " + assets.string() +
                                    " --data-dir " + h.TempDir().string());
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find("levels.json: levels[0]: expected an object, found number"),
                  std::string::npos)
            << r.err;
    }
}

TEST(GameFlagsTest, BadGameFlagsGiveTheUsageLine) {
    testing_support::EngineHarness h;
    // The shell resolves the quotes: '' arrives as an empty argument and 'org.game;touch x' as a
    // single one. For --render-scale, 2 and 0.2 are numbers outside the accepted range, x is no
    // number, and nan compares false with every bound, so a plain below-or-above test would not
    // catch it.
    for (const char* args : {"--level -1", "--level x", "--assets /no/such/dir",
                             // the store page's package: a dotted Java name only
                             "--package-id ''", "--package-id org..game", "--package-id 9lives",
                             "--package-id 'org.game;touch x'", "--package-id org.game/x",
                             "--render-scale 2", "--render-scale 0.2", "--render-scale nan",
                             "--render-scale x"}) {
        SCOPED_TRACE(args);
        Result r =
            RunBinary(h, std::string("--headless --data-dir ") + h.TempDir().string() + " " + args);
        // 2 stands for a wrong command line, unlike the 1 that malformed content gives.
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find("usage: ringfall"), std::string::npos) << r.err;
    }
}

TEST(GameFlagsTest, LevelFlagWritesTheLevelAndEndsTheIntroductionInTheStore) {
    testing_support::EngineHarness h;
    std::string dir = (h.TempDir() / "data").string();
    std::filesystem::create_directories(dir);
    Result r = RunBinary(h, "--headless --frames 3 --level 27 --data-dir " + dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::unique_ptr<engine::Store> store =
        engine::Store::OpenFile(engine::Store::PathInDataDir(dir));
    ASSERT_TRUE(store);
    // -1 is the fallback for a missing key, so a level or intro that was never written fails here.
    EXPECT_EQ(store->GetInt("level", -1), 27);
    EXPECT_EQ(store->GetInt("intro", -1), 1);
}

// --assets DIR is where every asset comes from, the sounds too: a sound missing there is named
// in one line even though the build's own copy sits beside the binary.
TEST(GameFlagsTest, AssetsFlagTakesTheSoundsFromTheSameDirectory) {
    testing_support::EngineHarness h;
    const std::filesystem::path built =
        std::filesystem::path(testing_support::GameHarness::ConfigDir()).parent_path();
    const std::filesystem::path assets = h.TempDir() / "assets";
    std::filesystem::copy(built, assets, std::filesystem::copy_options::recursive);
    // remove returns false when there was nothing to delete, so this also proves that the copy
    // contained the sound.
    ASSERT_TRUE(std::filesystem::remove(assets / "sfx" / "jump.wav"));
    // Without the built copy still in place, the test could not tell a fallback to it from a
    // search in the given directory alone.
    ASSERT_TRUE(std::filesystem::exists(built / "sfx" / "jump.wav"));
    const std::filesystem::path script = h.TempDir() / "run.json";
    std::ofstream(script) << R"({"seed": 2, "frames": 3})";
    const std::string runs[] = {"--headless --frames 3", "--script " + script.string()};
    for (const std::string& run : runs) {
        SCOPED_TRACE(run);
        Result r = RunBinary(
            h, run + " --assets " + assets.string() + " --data-dir " + h.TempDir().string());
        // A missing sound is reported but does not stop the start, unlike malformed content.
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::vector<std::string> soundLines;
        std::istringstream lines(r.err);
        for (std::string line; std::getline(lines, line);) {
            if (line.find("audio:") != std::string::npos)
                soundLines.push_back(line);
        }
        ASSERT_EQ(soundLines.size(), 1u) << r.err;
        EXPECT_NE(soundLines[0].find((assets / "sfx" / "jump.wav").string()), std::string::npos)
            << soundLines[0];
    }
}

// The menus' flags in a scripted run: both overlays count, the debug coins control is there to
// press, and a five-star rating records the configured store page without opening anything (a
// scripted run has no system to hand it to).
TEST(GameFlagsTest, MenuFlagsReachTheScriptedScene) {
    testing_support::EngineHarness h;
    const std::filesystem::path script = h.TempDir() / "menus.json";
    // The star count 9 is out of range on purpose: the call is refused, the run goes on, and the
    // click on star5 four frames later still counts.
    std::ofstream(script) << R"({"seed": 2, "frameDt": 0.02, "frames": 60,
        "store": {"intro": 1, "level": 3},
        "events": [{"frame": 2, "click": "SettingsButton"},
                   {"frame": 4, "click": "DebugCoins"},
                   {"frame": 6, "call": "RateMenu.SetStars", "args": [9]},
                   {"frame": 8, "call": "RateMenu.DebugOpen"},
                   {"frame": 10, "click": "star5"}]})";
    const std::string dump = (h.TempDir() / "state.json").string();
    // The run without flags is the control: same script, same clicks, so the differences below
    // come from the flags. Both write the same dump file, which is read before the next run
    // replaces it.
    for (const bool flags : {true, false}) {
        SCOPED_TRACE(flags);
        Result r = RunBinary(h, "--script " + script.string() + " --dump-state " + dump +
                                    (flags ? " --fps --fps-gui --debug-coins --package-id "
                                             "com.example.tower"
                                           : ""));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        nlohmann::json state = nlohmann::json::parse(std::ifstream(dump));
        const nlohmann::json& menus = state["menus"];
        EXPECT_EQ(menus["indicators"]["highlight"], true);
        EXPECT_EQ(state["store"]["coins"], flags ? 1000 : 0);
        EXPECT_EQ(state["store"]["rate"], 1);
        EXPECT_EQ(menus["rate"]["urisOpened"],
                  nlohmann::json::array({flags ? "market://details?id=com.example.tower"
                                               : "market://details?id=org.ringfall.game"}));
        EXPECT_EQ(menus["rate"]["open"], false);
        if (flags) {
            // The script's fixed frameDt of 0.02 s gives 20 ms a frame and 1 / 0.02 = 50 frames a
            // second, so the texts can be compared exactly.
            EXPECT_EQ(menus["fps"]["FPSDisplay"], "20.0 ms (50 fps)");
            EXPECT_EQ(menus["fps"]["ShowFps"], "20 ms\n50 fps");
        } else {
            EXPECT_EQ(menus["fps"], nlohmann::json::object());
        }
        // Both are collected over the whole log, as |= keeps an earlier hit. The refusal must
        // equal a full line, while the opening message may be part of one.
        bool refused = false;
        bool opened = false;
        for (const auto& line : state["log"]) {
            const std::string text = line.get<std::string>();
            refused |= text ==
                       "script: frame 6: RateMenu.SetStars failed: expects one integer "
                       "argument (the star count) from 1 to 5, got 9";
            opened |= text.find("Window: opening") != std::string::npos;
        }
        EXPECT_TRUE(refused);
        EXPECT_FALSE(opened);
    }
}
