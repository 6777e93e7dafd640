// The "menus" section of the state dump through the real scene: each member as the menus stand,
// own active flags (a panel inside a hidden menu still reads as it is set), and other files'
// members kept when this one adds its own.

#include "engine/core/Time.h"
#include "engine/script/DebugRegistry.h"
#include "game/debug/GameDumpSections.h"
#include "game/debug/MenusDump.h"
#include "game/scene/MenuSettings.h"
#include "game/ui/MainMenu.h"
#include "game/ui/RateMenu.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using testing_support::GameHarness;
using Json = nlohmann::json;

// Drives the real menus by their debug commands and compares the resulting "menus" section with
// literal JSON. The fixture registers the dump sections and loads a level, with or without the
// frame-rate overlays. Two tests then read the section through the registry, one at rest and one
// after a run of commands and frames, while the last calls MenusDump directly on an object that
// already has members.
constexpr double kDt = 0.02;

// nlohmann's default object type keeps its keys sorted, so an expected list must be alphabetical,
// whatever order the members were added in.
std::vector<std::string> Keys(const Json& o) {
    std::vector<std::string> keys;
    for (auto it = o.begin(); it != o.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

class MenusDumpTest : public ::testing::Test {
protected:
    GameHarness h;
    void Load(bool overlays) {
        // Both switches are set before the level loads, and they decide what "fps" holds: an empty
        // object when they are off, one entry for each overlay when they are on.
        MenuSettings& settings = h.Engine().Service<MenuSettings>();
        settings.fpsDisplay = overlays;
        settings.showFps = overlays;
        RegisterGameDumpSections(h.Engine());
        h.StartAtLevel(2);
        h.LoadGame();
    }
    Json Section() {
        // Going through text and back gives the section as a reader of the printed dump would get
        // it, ready to compare with parsed literals.
        return Json::parse(h.Engine().Service<engine::DebugRegistry>().Dump()["menus"].dump());
    }
    // Returns the command's reply. The tests take an empty string as success and assert on it, so
    // a refused command ends the test before its effects are checked.
    std::string Call(const char* name, Json args = Json::array()) {
        return h.Engine().Service<engine::DebugRegistry>().Invoke(name, args);
    }
};

TEST_F(MenusDumpTest, AtTheStartEverythingIsFoldedClosedAndOn) {
    Load(false);
    const Json section = Section();
    EXPECT_EQ(Keys(section),
              (std::vector<std::string>{"fps", "indicators", "panels", "rate", "reveal", "shop",
                                        "subButtons"}));
    EXPECT_EQ(section["panels"],
              Json::parse(R"({"mainPanel": true, "settingsPanel": false, "shopPanel": false})"));
    EXPECT_EQ(section["indicators"],
              Json::parse(R"({"soundOn": true, "soundOff": false, "musicOn": true,
                              "musicOff": false, "highlight": false})"));
    // Folded buttons all share one position, (35, -35), and are inactive.
    EXPECT_EQ(section["subButtons"], Json::parse(R"([
        {"name": "SettongsOn", "active": false, "position": [35.0, -35.0]},
        {"name": "ShowShop", "active": false, "position": [35.0, -35.0]},
        {"name": "CoinsCallBack", "active": false, "position": [35.0, -35.0]}])"));
    EXPECT_EQ(section["rate"], Json::parse(R"({"open": false,
        "starsShown": [false, false, false, false, false], "confirmShown": false,
        "starsCount": 0, "urisOpened": []})"));
    EXPECT_EQ(section["fps"], Json::object()) << "no overlay in the scene";
}

TEST_F(MenusDumpTest, TheSectionFollowsTheMenusAndReadsOwnFlags) {
    Load(true);
    ASSERT_EQ(Call("MainMenu.SoundOff"), "");
    ASSERT_EQ(Call("MainMenu.SettongsOn"), "");
    ASSERT_EQ(Call("SettingsButton.Toggle"), "");
    ASSERT_EQ(Call("RateMenu.DebugOpen"), "");
    ASSERT_EQ(Call("RateMenu.SetStars", {5}), "");
    h.RunFrames(60, kDt);  // the slides end; both overlays close a window of 0.02 s frames
    // The first drag hides the menu object; the panels keep their own flags.
    h.Object("menu").SetActive(false);
    const Json section = Section();
    EXPECT_EQ(section["panels"]["mainPanel"], false);
    EXPECT_EQ(section["panels"]["settingsPanel"], true) << "its own flag, not its parent's";
    EXPECT_EQ(section["indicators"]["soundOff"], true);
    EXPECT_EQ(section["indicators"]["soundOn"], false);
    EXPECT_EQ(section["indicators"]["highlight"], true);
    // Unfolded, the buttons keep x at 35 and step down by 60 from the folded -35: -95, then -155,
    // then -215.
    const float fannedY[] = {-95.0f, -155.0f, -215.0f};
    // Asserted, because the loop below indexes three entries and reading past the end of a const
    // JSON array is undefined.
    ASSERT_EQ(section["subButtons"].size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(section["subButtons"][i]["active"], true);
        EXPECT_EQ(section["subButtons"][i]["position"], Json::array({35.0f, fannedY[i]}));
    }
    // The menu reads as closed while its five stars and the confirmation still read as shown,
    // because each flag is reported on its own.
    EXPECT_EQ(section["rate"], Json::parse(R"({"open": false,
        "starsShown": [true, true, true, true, true], "confirmShown": true, "starsCount": 5,
        "urisOpened": ["market://details?id=org.ringfall.game"]})"));
    // Frames of 0.02 s give 20 ms and 1 / 0.02 = 50 fps; the two overlays format the same figures
    // differently.
    EXPECT_EQ(section["fps"]["FPSDisplay"], "20.0 ms (50 fps)");
    EXPECT_EQ(section["fps"]["ShowFps"], "20 ms\n50 fps");
}

TEST_F(MenusDumpTest, AddingToASectionKeepsWhatOthersPutThere) {
    Load(false);
    // One foreign member is an object and the other is null, so a null value has to survive the
    // merge too.
    Json section = Json::parse(R"({"other": {"open": false}, "more": null})");
    MenusDump::AddTo(h.Engine(), section);
    EXPECT_EQ(section["other"], Json::parse(R"({"open": false})"));
    EXPECT_TRUE(section["more"].is_null());
    // No frame runs between the two calls, so both describe the same menu state and must agree.
    EXPECT_EQ(section["panels"], MenusDump::Describe(h.Engine())["panels"]);
}

}  // namespace
