// A malformed or inconsistent content file stops with one message naming the file, the entry and
// the problem. Each case edits one thing in a copy of the real content.

#include "game/content/ContentError.h"
#include "game/content/ContentLoader.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

using nlohmann::json;
using testing_support::GameHarness;

namespace {

json ReadSource(const char* file) {
    std::ifstream in(std::filesystem::path(GameHarness::SourceConfigDir()) / file);
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str(), nullptr, true, true);
}

struct Outcome {
    bool failed = false;
    std::string file, entry, problem, line;
};

// Writes both files (edited) into a fresh directory and reads them back.
Outcome Load(testing_support::EngineHarness& h,
             const std::function<void(json& game, json& levels)>& edit,
             const std::string& rawGame = {}) {
    json game = ReadSource("game.json");
    json levels = ReadSource("levels.json");
    edit(game, levels);
    std::filesystem::path dir = h.TempDir() / "config";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "game.json") << (rawGame.empty() ? game.dump(2) : rawGame);
    std::ofstream(dir / "levels.json") << levels.dump(2);
    Outcome o;
    try {
        ContentLoader::ReadDirectory(dir.string());
    } catch (const ContentError& e) {
        o.failed = true;
        o.file = std::filesystem::path(e.file).filename().string();
        o.entry = e.entry;
        o.problem = e.problem;
        o.line = e.what();
    }
    return o;
}

struct Case {
    const char* what;
    std::function<void(json& game, json& levels)> edit;
    const char* file;
    const char* entry;
    const char* problem;  // the start of the problem's text
};

}  // namespace

TEST(ContentValidationTest, TheShippedContentLoads) {
    testing_support::EngineHarness h;
    Outcome o = Load(h, [](json&, json&) {});
    EXPECT_FALSE(o.failed) << o.line;
    ContentLoader::Files files = ContentLoader::ReadDirectory(GameHarness::SourceConfigDir());
    EXPECT_GE(files.levels.levels.size(), 100u);
    EXPECT_EQ(files.game.skins.size(), 20u);
}

TEST(ContentValidationTest, EachProblemNamesTheFileTheEntryAndWhatIsWrong) {
    const Case cases[] = {
        {"a platform with 23 segments",
         [](json& g, json&) { g["platforms"][2]["segments"] = "PPPPPP....PPPPPPPPP...P"; },
         "game.json", "platforms[2] \"twin-gaps\".segments", "expected 24 segments, found 23"},
        {"an unknown segment letter",
         [](json& g, json&) { g["platforms"][3]["segments"] = "PPPPPPPPPPPPPPPPPPPP..xP"; },
         "game.json", "platforms[3] \"narrow-gap\".segments", "segment 22 is 'x'"},
        {"a platform without a gap",
         [](json& g, json&) { g["platforms"][1]["segments"] = std::string(24, 'P'); }, "game.json",
         "platforms[1] \"wide-gap\".segments", "a platform needs at least one gap"},
        {"a trap under the hero's start",
         [](json& g, json&) { g["platforms"][0]["segments"] = "PPPPPPPPPPPTPPPPPP......"; },
         "game.json", "platforms[0] \"start\".segments", "the first platform carries the hero"},
        {"a location on a trap",
         [](json& g, json&) { g["platforms"][4]["locations"][0]["angle"] = 130; }, "game.json",
         "platforms[4] \"trap-arc\".locations[0].angle",
         "a unit at 130 degrees would stand on segment 8, a trap"},
        {"a walk over a gap",
         [](json& g, json&) { g["platforms"][0]["locations"][0]["distance"] = 250; }, "game.json",
         "platforms[0] \"start\".locations[0]",
         "unit \"walker\" placed at 30 degrees would walk over the gap"},
        {"a misspelt field", [](json& g, json&) { g["platforms"][0]["location"] = json::array(); },
         "game.json", "platforms[0] \"start\"", "unknown field \"location\""},
        {"two platforms of one name", [](json& g, json&) { g["platforms"][5]["name"] = "start"; },
         "game.json", "platforms[5] \"start\"", "a second platform named \"start\""},
        {"a set naming a missing platform",
         [](json& g, json&) { g["platformSets"][1]["second"] = 16; }, "game.json",
         "platformSets[1].second", "16 is outside 0..15"},
        {"an undefined material",
         [](json& g, json&) { g["units"][0]["children"][0]["material"] = "velvet"; }, "game.json",
         "units[0] \"walker\"", "piece \"eye left\" uses the material \"velvet\""},
        {"a missing role material", [](json& g, json&) { g["materials"].erase("trap"); },
         "game.json", "materials", "the material \"trap\" is required"},
        {"a bad colour", [](json& g, json&) { g["materials"]["end"]["color"] = "gold"; },
         "game.json", "materials.end.color", "\"gold\" is not a colour"},
        {"a mage without its fireball",
         [](json& g, json&) { g["units"][1]["fireball"] = "snowball"; }, "game.json",
         "units[1] \"mage\".fireball", "no fireball is named \"snowball\""},
        {"a unit without collider", [](json& g, json&) { g["units"][0].erase("collider"); },
         "game.json", "units[0] \"walker\"", "a unit needs a collider"},
        {"an unknown bonus type", [](json& g, json&) { g["bonuses"][0]["bonusType"] = "Magnet"; },
         "game.json", "bonuses[0] \"speed\".bonusType", "\"Magnet\" is not one of"},
        {"a coin bonus of another type",
         [](json& g, json&) { g["bonusCoin"]["bonusType"] = "Time"; }, "game.json",
         "bonusCoin.bonusType", "the coin bonus must be of type Coin"},
        {"bonus limits shorter than the bonuses", [](json& g, json&) { g["bonusLimits"].erase(3); },
         "game.json", "bonusLimits", "3 limits for 4 bonuses"},
        {"no wall design", [](json& g, json&) { g["walls"] = json::array(); }, "game.json", "walls",
         "at least one wall design"},
        {"a bubble that is not there", [](json& g, json&) { g["cageUnit"]["bubble"] = "speech"; },
         "game.json", "cageUnit.bubble", "no child is named \"speech\""},
        {"19 skins", [](json& g, json&) { g["skins"].erase(19); }, "game.json", "skins",
         "expected 20 skins, found 19"},
        {"a level skin out of step with its cage",
         [](json& g, json&) { g["skins"][13]["price"] = 19; }, "game.json",
         "skins[13] \"Hopper\".price", "level skin 13 is freed on cage level 19"},
        {"a free coin skin", [](json& g, json&) { g["skins"][4]["price"] = 0; }, "game.json",
         "skins[4] \"Ringo\".price", "a coin skin needs a price above 0"},
        {"no theme", [](json& g, json&) { g["themes"] = json::array(); }, "game.json", "themes",
         "at least one theme texture"},
        {"a negative weight", [](json&, json& l) { l["levels"][12]["platformChances"][3] = -1; },
         "levels.json", "levels[12].platformChances[3]", "-1 is outside"},
        {"a weight that is text",
         [](json&, json& l) { l["levels"][2]["unitChances"] = json::array({"1"}); }, "levels.json",
         "levels[2].unitChances[0]", "expected a number, found string"},
        {"more weights than platforms",
         [](json&, json& l) { l["levels"][7]["platformChances"].push_back(1); }, "levels.json",
         "levels[7].platformChances", "17 weights for 16 platform templates"},
        {"no platform weights",
         [](json&, json& l) { l["levels"][3]["platformChances"] = json::array(); }, "levels.json",
         "levels[3]", "platformChances must weigh at least the first platform"},
        {"a cage level made a bonus level",
         [](json&, json& l) { l["levels"][29]["isBonus"] = true; }, "levels.json", "levels[29]",
         "level 29 ends in a cage"},
        {"a bonus introduction", [](json&, json& l) { l["introLevel"]["isBonus"] = true; },
         "levels.json", "introLevel.isBonus", "the introduction ends in a cage"},
        {"no level records", [](json&, json& l) { l["levels"] = json::array(); }, "levels.json",
         "levels", "at least one level record"},
        {"a record that is not an object", [](json&, json& l) { l["levels"][40] = 3; },
         "levels.json", "levels[40]", "expected an object, found number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::EngineHarness h;
        Outcome o = Load(h, c.edit);
        ASSERT_TRUE(o.failed);
        EXPECT_EQ(o.file, c.file);
        EXPECT_EQ(o.entry, c.entry);
        EXPECT_EQ(o.problem.rfind(c.problem, 0), 0u) << o.problem;
        EXPECT_EQ(o.line.find('\n'), std::string::npos);  // one line
    }
}

TEST(ContentValidationTest, SyntaxErrorsAndMissingFilesNameTheFile) {
    testing_support::EngineHarness h;
    Outcome syntax = Load(
        h, [](json&, json&) {}, "{\n  \"geometry\": {\n    \"innerRadius\": 0.6,,\n");
    ASSERT_TRUE(syntax.failed);
    EXPECT_EQ(syntax.file, "game.json");
    EXPECT_EQ(syntax.entry, "line 3, column 24");
    EXPECT_EQ(syntax.problem.rfind("not valid JSON", 0), 0u) << syntax.problem;

    ASSERT_FALSE(Load(h, [](json&, json&) {}).failed);
    std::filesystem::remove(h.TempDir() / "config" / "levels.json");
    try {
        ContentLoader::ReadDirectory((h.TempDir() / "config").string());
        FAIL() << "a missing file must be an error";
    } catch (const ContentError& e) {
        EXPECT_EQ(std::filesystem::path(e.file).filename(), "levels.json");
        EXPECT_EQ(e.problem, "cannot be read (missing or not readable)");
    }
}
