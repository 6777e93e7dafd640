// A malformed or inconsistent content file stops with one message naming the file, the entry and
// the problem. Each case edits one thing in a copy of the real content.

#include "game/content/ContentError.h"
#include "game/content/ContentLimits.h"
#include "game/content/ContentLoader.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

using nlohmann::json;
using testing_support::GameHarness;

namespace {

// Feeds edited copies of the shipped config to ContentLoader::ReadDirectory and checks the
// ContentError that comes back. ReadSource parses a shipped file, Load applies an edit, writes
// both files to the harness's temporary directory, reads them back and turns the result into an
// Outcome, and the tables of cases drive Load. Input that an edited JSON value cannot express,
// such as broken syntax or 1e400, is passed as raw text for game.json. The tables name entries by
// index and name, so reordering or renaming platforms, skins or units in the shipped files means
// changing the tables too.
json ReadSource(const char* file) {
    std::ifstream in(std::filesystem::path(GameHarness::SourceConfigDir()) / file);
    std::stringstream text;
    text << in.rdbuf();
    // The arguments after the text are no callback, exceptions on and comments ignored, so the
    // shipped files may hold comments. A source that cannot be opened gives empty text, which
    // makes parse throw.
    return json::parse(text.str(), nullptr, true, true);
}

// What one load came to. The strings stay empty when nothing failed, so a test asserts on failed
// before it compares them. The line is the whole message from what(), while the other strings are
// its separate parts.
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
    // The directory's name is fixed under the harness's temporary directory, so a second Load with
    // the same harness overwrites the files of the first.
    std::filesystem::path dir = h.TempDir() / "config";
    std::filesystem::create_directories(dir);
    // Raw text wins over the edited game.json, whose edit is then lost; an edit to the levels
    // still counts. Each temporary stream closes at the end of its statement, so both files are
    // complete before they are read.
    std::ofstream(dir / "game.json") << (rawGame.empty() ? game.dump(2) : rawGame);
    std::ofstream(dir / "levels.json") << levels.dump(2);
    Outcome o;
    try {
        // Only ContentError is turned into an Outcome. Any other exception leaves Load and fails
        // the test, which the ASSERT_NO_THROW further down relies on.
        ContentLoader::ReadDirectory(dir.string());
    } catch (const ContentError& e) {
        o.failed = true;
        // Only the file name is kept, because the directory in front of it belongs to the harness.
        o.file = std::filesystem::path(e.file).filename().string();
        o.entry = e.entry;
        o.problem = e.problem;
        o.line = e.what();
    }
    return o;
}

// One edit and the error it must cause. The edit gets both documents, so one table covers errors
// in either file. The entry is compared whole, the problem only by its start.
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
    // An empty edit shows that a written copy loads as it is, so a failure in the other tests
    // comes from their edit and not from the copying.
    Outcome o = Load(h, [](json&, json&) {});
    EXPECT_FALSE(o.failed) << o.line;
    // The shipped directory is read directly as well, since the copy has been through the JSON
    // parser and has lost any comments.
    ContentLoader::Files files = ContentLoader::ReadDirectory(GameHarness::SourceConfigDir());
    EXPECT_GE(files.levels.levels.size(), 100u);
    EXPECT_EQ(files.game.skins.size(), 20u);
}

TEST(ContentValidationTest, EachProblemNamesTheFileTheEntryAndWhatIsWrong) {
    // Indexes count from 0. A platform has 24 segments of 15 degrees, so a unit at 130 degrees
    // stands on segment 8, which covers 120 to 135. The 23-segment string is 6 + 4 + 9 + 3 + 1,
    // and the unknown letter follows 20 P and 2 dots, which makes it segment 22. Erasing bonus
    // limit 3 leaves 3 limits for 4 bonuses, and set index 16 is the first one past 16 templates.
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
        {"a silhouette rim past full strength",
         [](json& g, json&) { g["materials"]["unitBody"]["rim"] = 1.5; }, "game.json",
         "materials.unitBody.rim", "1.5 is outside [0, 1]"},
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
        // A new harness for each case means a new temporary directory, so no case reads files left
        // by the one before.
        testing_support::EngineHarness h;
        Outcome o = Load(h, c.edit);
        // Stops here if the content loaded, as the strings compared below would all be empty.
        ASSERT_TRUE(o.failed);
        EXPECT_EQ(o.file, c.file);
        EXPECT_EQ(o.entry, c.entry);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. The rest of the message, such as the list of allowed names after "is not
        // one of", may change without touching the table.
        EXPECT_EQ(o.problem.rfind(c.problem, 0), 0u) << o.problem;
        EXPECT_EQ(o.line.find('\n'), std::string::npos);  // one line
    }
}

TEST(ContentValidationTest, SyntaxErrorsAndMissingFilesNameTheFile) {
    // One harness serves the whole test on purpose: the broken file is overwritten by a good copy,
    // from which levels.json is then removed.
    testing_support::EngineHarness h;
    Outcome syntax = Load(
        h, [](json&, json&) {}, "{\n  \"geometry\": {\n    \"innerRadius\": 0.6,,\n");
    ASSERT_TRUE(syntax.failed);
    EXPECT_EQ(syntax.file, "game.json");
    EXPECT_EQ(syntax.entry, "line 3, column 24");
    EXPECT_EQ(syntax.problem.rfind("not valid JSON", 0), 0u) << syntax.problem;

    // Puts a loadable pair of files back, so that the missing levels.json is the only thing wrong
    // in the next step.
    ASSERT_FALSE(Load(h, [](json&, json&) {}).failed);
    std::filesystem::remove(h.TempDir() / "config" / "levels.json");
    try {
        // Load cannot be used here, because it would write levels.json again before reading.
        ContentLoader::ReadDirectory((h.TempDir() / "config").string());
        FAIL() << "a missing file must be an error";
    } catch (const ContentError& e) {
        EXPECT_EQ(std::filesystem::path(e.file).filename(), "levels.json");
        EXPECT_EQ(e.problem, "cannot be read (missing or not readable)");
    }
}

// Files a damaged disk or a hostile hand could produce: each is refused in one short line that
// names the file and, where there is one, the entry, without an exception other than
// ContentError escaping, and before the work it would cost is done.
TEST(ContentValidationTest, OversizedAndOverflowingFilesAreRefusedInOneShortLine) {
    // The shipped game.json with `marker` (a JSON value) put in place of the first skin's
    // price, written by hand so that the value's text reaches the parser as it is.
    auto withPrice = [](const std::string& marker) {
        // A JSON value cannot hold a number like 1e400, so a marker string takes the place of the
        // price and is swapped for the raw text after printing. The 9 characters replaced are the
        // 7 of the marker and its two quotes, so the number ends up unquoted.
        json game = ReadSource("game.json");
        game["skins"][3]["price"] = "@PRICE@";
        std::string text = game.dump(2);
        text.replace(text.find("\"@PRICE@\""), 9, marker);
        return text;
    };
    // The outer object counts as a level too: with depth 64 the arrays lie 65 levels deep in all,
    // one more than the limit.
    auto nested = [](size_t depth) {
        return "{\"geometry\": " + std::string(depth, '[') + std::string(depth, ']') + "}";
    };
    // Like Case, with raw text added for game.json. An empty entry stands for errors of the file
    // as a whole or of its outermost object, such as an unknown field there.
    struct RawCase {
        const char* what;
        std::function<void(json& game, json& levels)> edit;
        std::string rawGame;  // replaces the edited game.json when not empty
        const char* file;
        const char* entry;
        const char* problem;  // the start of the problem's text
    };
    // Raw cases still need an edit that can be called, since Load calls it every time and an empty
    // std::function would throw.
    auto none = [](json&, json&) {};
    // The entry of a refused nesting, quoted no further than 40 characters.
    const char* kDeepEntry = "geometry[0][0][0][0][0][0][0][0][0][0][0...";
    // The oversized file has 9 characters before the padding and 2 after it, so 4194304 + 11 gives
    // 4194315 bytes. In the long token, "true" ends at column 17 and the first surplus e is column
    // 18. The deep entry is cut after 40 characters: 8 for "geometry", 30 for ten full indexes and
    // 2 of the next. 1e300 fits a double, and its entry carries the skin's name, while that of
    // 1e400 does not.
    const RawCase cases[] = {
        {"a price too large for a double", none, withPrice("1e400"), "game.json", "skins[3].price",
         "1e400 is out of range"},
        {"a negative number too large for a double", none, withPrice("-1e400"), "game.json",
         "skins[3].price", "-1e400 is out of range"},
        {"a thousand-digit number quotes a short prefix", none, withPrice(std::string(1000, '9')),
         "game.json", "skins[3].price", "9999999999"},
        {"a price past int32 but within a double", none, withPrice("1e300"), "game.json",
         "skins[3] \"Peak\".price", "1e+300 is out of range"},
        {"nesting one level past the limit", none, nested(ContentLimits::depth), "game.json",
         kDeepEntry, "nested deeper than 64 levels"},
        {"nesting a hundred thousand deep", none, nested(100000), "game.json", kDeepEntry,
         "nested deeper than 64 levels"},
        {"a file past the size limit", none,
         "{\"pad\": \"" + std::string(ContentLimits::fileBytes, ' ') + "\"}", "game.json", "",
         "4194315 bytes; a content file holds at most 4194304"},
        {"a syntax error after a megabyte-long token", none,
         "{\"geometry\": tru" + std::string(1 << 20, 'e') + "}", "game.json", "line 1, column 18",
         "not valid JSON"},
        {"more platform templates than the limit",
         [](json& g, json&) {
             json copy = g["platforms"][1];
             // The bound is inclusive, so with 16 templates i runs from 16 to 256 and adds 241,
             // which makes 257. The copies share one name, an error in its own right; the expected
             // message requires the count to be checked first.
             for (size_t i = g["platforms"].size(); i <= ContentLimits::platforms; ++i)
                 g["platforms"].push_back(copy);
         },
         {},
         "game.json",
         "platforms",
         "257 platform templates; at most 256"},
        {"more materials than the limit",
         [](json& g, json&) {
             // One past the limit, however many the authored file has.
             for (size_t i = 0; g["materials"].size() <= ContentLimits::materials; ++i)
                 g["materials"]["extra" + std::to_string(i)] = g["materials"]["level"];
         },
         {},
         "game.json",
         "materials",
         "257 materials; at most 256"},
        {"more level records than the limit",
         [](json&, json& l) {
             // The inner braces make an object with one member, whose value is the array [1]. A
             // weight for the first platform is the least a level record must have.
             const json copy = {{"platformChances", {1}}};
             while (l["levels"].size() <= ContentLimits::levels)
                 l["levels"].push_back(copy);
         },
         {},
         "levels.json",
         "levels",
         "10001 level records; at most 10000"},
        {"more children than the limit",
         [](json& g, json&) {
             json& children = g["walls"][0]["children"];
             // Copied by value, because push_back may move the array's elements and leave a
             // reference to one of them dangling.
             json copy = children[0];
             for (size_t i = children.size(); i <= ContentLimits::children; ++i) {
                 // Each added child gets a name of its own, so the count is the only thing wrong
                 // with the list.
                 copy["name"] = "extra" + std::to_string(i);
                 children.push_back(copy);
             }
         },
         {},
         "game.json",
         "walls[0] \"arcade\".children",
         "257 children; at most 256"},
        {"more shapes than the limit",
         [](json& g, json&) {
             json& shapes = g["bonuses"][0]["mesh"]["shapes"];
             json copy = shapes[0];
             while (shapes.size() <= ContentLimits::shapes)
                 shapes.push_back(copy);
         },
         {},
         "game.json",
         "bonuses[0] \"speed\".mesh.shapes",
         "257 shapes; at most 256"},
        {"more locations than the limit",
         [](json& g, json&) {
             json& locations = g["platforms"][0]["locations"];
             json copy = locations[0];
             // Runs until the list is one past its limit, however many locations the platform
             // starts with: 65 for a limit of 64.
             while (locations.size() <= ContentLimits::locations)
                 locations.push_back(copy);
         },
         {},
         "game.json",
         "platforms[0] \"start\".locations",
         "65 locations; at most 64"},
        {"more skins than the limit",
         [](json& g, json&) {
             // The loader also demands exactly 20 skins, but with 65 the message about the limit
             // is expected, so the limit has to be checked before the exact number.
             while (g["skins"].size() <= ContentLimits::skins)
                 g["skins"].push_back(g["skins"][1]);
         },
         {},
         "game.json",
         "skins",
         "65 skins; at most 64"},
        // The message prints the name with its control characters escaped, still one line.
        {"a member name holding a newline and a NUL",
         [](json& g, json&) { g[std::string("a\nb\0c", 5)] = 1; },
         {},
         "game.json",
         "",
         "unknown field \"a"},
        {"a megabyte-long member name quotes a short prefix",
         [](json& g, json&) { g[std::string(1 << 20, 'n')] = 1; },
         {},
         "game.json",
         "",
         "unknown field \"nnnnnnnnnn"},
    };
    for (const RawCase& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::EngineHarness h;
        Outcome o;
        // Load catches nothing but ContentError, so an exception from the JSON library or a failed
        // allocation would show up here.
        ASSERT_NO_THROW(o = Load(h, c.edit, c.rawGame));
        ASSERT_TRUE(o.failed);
        EXPECT_EQ(o.file, c.file);
        EXPECT_EQ(o.entry, c.entry);
        EXPECT_EQ(o.problem.rfind(c.problem, 0), 0u) << o.problem;
        EXPECT_EQ(o.line.find('\n'), std::string::npos);  // one line
        // Several cases put a megabyte or more into a name, a token or the nesting, so this holds
        // only while messages quote a shortened piece of the input.
        EXPECT_LT(o.line.size(), 400u) << "a short line";
    }
}

// The 43 MB file of 400,000 platform templates is refused by its size before it is read.
TEST(ContentValidationTest, AFileOfHundredsOfThousandsOfTemplatesIsRefusedByItsSize) {
    testing_support::EngineHarness h;
    json game = ReadSource("game.json");
    // Printed without indentation or spaces, which is what lets the key below be found in exactly
    // that form.
    std::string text = game.dump();
    const std::string platform = game["platforms"][1].dump();
    // The copies are joined as text, which avoids building 400,000 JSON objects just to print
    // them.
    std::string many;
    // Room for each copy and a comma, so the string does not have to grow and be moved along the
    // way.
    many.reserve(400000 * (platform.size() + 1));
    for (int i = 0; i < 400000; ++i)
        many += (i ? "," : "") + platform;
    const std::string key = "\"platforms\":[";
    // The position just after the opening bracket. The copies go in front of the shipped
    // templates, and the comma added at the end joins the two, so the text stays valid JSON and
    // its size is what gets it refused.
    const size_t at = text.find(key) + key.size();
    text.insert(at, many + ",");
    // Holds while a template prints to about 100 characters or more; the text is then over nine
    // times the size limit.
    ASSERT_GT(text.size(), 40000000u);  // about 40 MB
    const auto start = std::chrono::steady_clock::now();
    Outcome o = Load(
        h, [](json&, json&) {}, text);
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(o.failed);
    EXPECT_EQ(o.file, "game.json");
    // No entry is named, since the file is refused as a whole.
    EXPECT_EQ(o.entry, "");
    // Searched for anywhere in the message, because it begins with the file's size in bytes, which
    // changes with the length of the shipped template.
    EXPECT_NE(o.problem.find("a content file holds at most 4194304"), std::string::npos)
        << o.problem;
    // Writing the file is most of it; reading and parsing it would take many seconds.
    EXPECT_LT(took, std::chrono::seconds(5));
}
