// The start menu in the real scene: the stored sound and music settings and their switches, the
// panels with their log lines and interstitial requests, the debug coin grant, the new-skin
// entry point's scripted call and the menu's other scripted calls.

#include "engine/audio/Audio.h"
#include "engine/script/DebugRegistry.h"
#include "engine/store/Prefs.h"
#include "game/audio/Music.h"
#include "game/audio/SoundManager.h"
#include "game/bridge/AdsManagerInfo.h"
#include "game/data/StoreKeys.h"
#include "game/hero/Player.h"
#include "game/scene/MenuSettings.h"
#include "game/ui/MainMenu.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>
#include <optional>
#include <string>

namespace {

using testing_support::GameHarness;
using testing_support::Hero;

constexpr double kDt = 0.02;
// Passed as GetInt's default, so a key the menu left unwritten reads back as this value and cannot
// be mistaken for a stored 0 or 1.
constexpr int32_t kNever = std::numeric_limits<int32_t>::min();  // "not written"

// Reads the static pointer afresh at each call and dereferences it unchecked, so a scene must be
// loaded first. After Reload, call it again instead of keeping a reference taken before.
MainMenu& Menu() {
    return *MainMenu::instance;
}
// Music that is switched off is recognised by volume 0 on the audio source beside the Music
// component, not by whether it is playing.
float MusicVolume() {
    return Music::instance->Owner().GetComponent<engine::AudioSource>()->volume;
}
bool Muted() {
    return SoundManager::instance->mute;
}
// Runs a registered operation by name, as a script would, without any control having to be on
// screen. An empty result means the call was accepted; otherwise the text is the reason for
// refusing it.
std::string Call(GameHarness& h, const char* name, nlohmann::json args = nlohmann::json::array()) {
    return h.Engine().Service<engine::DebugRegistry>().Invoke(name, args);
}
// Keeps the same harness, and with it the preferences store, so whatever the new scene shows of
// earlier choices must have come through the store.
void Reload(GameHarness& h) {
    h.Engine().scenes.LoadSceneImmediately("SampleScene");
    h.RunFrames(1, kDt);
}

// One case drives both settings: the same stored value goes under the sound key and the music key,
// and both must end up the same way.
struct StoredCase {
    const char* what;
    int32_t stored;   // kNever: the key was never written
    bool on;          // how the set-up applies it
    int32_t written;  // what the store holds after the set-up
};

// Only a stored 1 or a missing key counts as on. The set-up then writes its decision back as 0 or
// 1, so a stored 7 gives muted effects, music volume 0, the two off indicators and a 0 in both
// keys.
TEST(MainMenuTest, TheSetUpAppliesTheStoredSettingsAndRewritesThem) {
    const StoredCase cases[] = {
        {"first launch: on", kNever, true, 1},
        {"stored on", 1, true, 1},
        {"stored off", 0, false, 0},
        {"a stored 7 counts as off and is rewritten 0", 7, false, 0},
        {"a stored -1 counts as off", -1, false, 0},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A harness for each case, because loading the scene writes both keys: a first-launch case
        // could not follow another in the same store.
        GameHarness h;
        h.StartAtLevel(2);
        // The values have to be in place before LoadGame, since the menu reads them while the
        // scene is set up. For kNever the keys are left missing instead of storing the marker
        // itself.
        if (c.stored != kNever) {
            engine::Prefs::SetInt(StoreKeys::sound, c.stored);
            engine::Prefs::SetInt(StoreKeys::music, c.stored);
        }
        h.LoadGame();
        EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::sound, kNever), c.written);
        EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::music, kNever), c.written);
        EXPECT_EQ(h.Object("soundOn").ActiveSelf(), c.on);
        EXPECT_EQ(h.Object("soundOff").ActiveSelf(), !c.on);
        EXPECT_EQ(h.Object("musicOn").ActiveSelf(), c.on);
        EXPECT_EQ(h.Object("musicOff").ActiveSelf(), !c.on);
        EXPECT_EQ(Muted(), !c.on);
        EXPECT_FLOAT_EQ(MusicVolume(), c.on ? 1.0f : 0.0f);
    }
}

// All cases share one scene, and their order matters. A fresh store starts with both settings on,
// so each Off call comes before its On call and every call has something to change. No frame runs
// between a call and its checks, so the effect must be complete when the call returns.
TEST(MainMenuTest, EachSwitchChangesItsIndicatorsTheStoreAndItsManagerInOneCall) {
    struct Case {
        const char* call;
        const char* shown;
        const char* hidden;
        std::string_view key;
        int32_t written;
    };
    const Case cases[] = {
        {"MainMenu.SoundOff", "soundOff", "soundOn", StoreKeys::sound, 0},
        {"MainMenu.SoundOn", "soundOn", "soundOff", StoreKeys::sound, 1},
        {"MainMenu.MusicOff", "musicOff", "musicOn", StoreKeys::music, 0},
        {"MainMenu.MusicOn", "musicOn", "musicOff", StoreKeys::music, 1},
    };
    GameHarness h;
    h.StartAtLevel(2);
    h.LoadGame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        ASSERT_EQ(Call(h, c.call), "");
        EXPECT_TRUE(h.Object(c.shown).ActiveSelf());
        EXPECT_FALSE(h.Object(c.hidden).ActiveSelf());
        EXPECT_EQ(engine::Prefs::GetInt(c.key, kNever), c.written);
        if (c.key == StoreKeys::sound)
            EXPECT_EQ(Muted(), c.written == 0);
        else
            EXPECT_FLOAT_EQ(MusicVolume(), c.written == 0 ? 0.0f : 1.0f);
    }
}

TEST(MainMenuTest, TheChoiceSurvivesASceneReloadAndANewProcess) {
    GameHarness h;
    h.StartAtLevel(2);
    h.LoadGame();
    // Click only reaches controls that are on screen, so the settings panel must be opened before
    // its switches can be pressed.
    Menu().SettongsOn();
    ASSERT_TRUE(h.Click("soundOn", kDt)) << "the visible 'on' control switches off";
    ASSERT_TRUE(h.Click("musicOn", kDt));
    EXPECT_TRUE(Muted());

    Reload(h);
    EXPECT_TRUE(Muted()) << "effects stay silent";
    EXPECT_TRUE(h.Object("soundOff").ActiveSelf());
    EXPECT_FALSE(h.Object("soundOn").ActiveSelf());
    EXPECT_TRUE(h.Object("musicOff").ActiveSelf());
    EXPECT_FLOAT_EQ(MusicVolume(), 0.0f);
    EXPECT_TRUE(h.Object("mainPanel").ActiveSelf()) << "a new level starts on the main panel";
    EXPECT_FALSE(h.Object("settingsPanel").ActiveSelf());

    // The reload put the menu back on the main panel, so the settings have to be opened again
    // before the off control can be pressed.
    Menu().SettongsOn();
    ASSERT_TRUE(h.Click("soundOff", kDt)) << "and the 'off' control switches on again";
    EXPECT_FALSE(Muted());
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::sound, kNever), 1);
}

TEST(MainMenuTest, PanelsSwitchLogAndAskForAnInterstitial) {
    // The three flags are the panels' state after the call. The settings take the main panel's
    // place, while the shop opens with the main panel still active beneath it.
    struct Case {
        const char* call;
        bool main, settings, shop;
        const char* logLine;  // or null
        bool interstitial;
    };
    const Case cases[] = {
        {"MainMenu.SettongsOn", false, true, false, nullptr, true},
        {"MainMenu.SettongsOff", true, false, false, nullptr, false},
        {"MainMenu.ShowShop", true, false, true, "OpenShopScreen-------------", true},
        {"MainMenu.HideShop", true, false, false, "CloseShopScreen-------------", false},
    };
    GameHarness h;
    h.StartAtLevel(2);
    h.LoadGame();
    EXPECT_TRUE(h.Object("mainPanel").ActiveSelf());
    EXPECT_FALSE(h.Object("settingsPanel").ActiveSelf());
    EXPECT_FALSE(h.Object("shopPanel").ActiveSelf());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // The cases share one log, so it is emptied here to make the count of 1 below belong to
        // this call alone.
        h.Log().Clear();
        // A request replaces the pending action: a stand-in shows whether one was made.
        bool standInRan = false;
        AdsManagerInfo::Instance->onRewardedSuccessful = [&standInRan] { standInRan = true; };
        ASSERT_EQ(Call(h, c.call), "");
        EXPECT_EQ(h.Object("mainPanel").ActiveSelf(), c.main);
        EXPECT_EQ(h.Object("settingsPanel").ActiveSelf(), c.settings);
        EXPECT_EQ(h.Object("shopPanel").ActiveSelf(), c.shop);
        // A null line means the log is not checked for that call, not that it must be empty.
        if (c.logLine) {
            EXPECT_EQ(h.Log().Count(c.logLine), 1u);
        }
        AdsManagerInfo::Instance->ReceiveVideoReward();
        EXPECT_EQ(standInRan, !c.interstitial) << "an interstitial request replaces it";
    }
}

// The scene's wiring: each control reaches its operation, and only what is on screen can be
// pressed (a panel's backdrop covers the main panel's controls).
TEST(MainMenuTest, TheMenuControlsOpenAndCloseTheirPanels) {
    // `pressed` is what Click must return, and the flags are the panels' state afterwards. A
    // refused press therefore repeats the state of the step before it.
    struct Step {
        const char* control;
        bool pressed;
        bool main, settings, shop;
    };
    const Step steps[] = {
        {"SettongsOn", false, true, false, false},  // folded behind the menu button
        {"SettingsButton", true, true, false, false},
        {"SettongsOn", true, false, true, false},
        {"VIdeOAD", false, false, true, false},  // the main panel is hidden
        {"SettongsOff", true, true, false, false},
        {"ShowShop", true, true, false, true},
        {"SettingsButton", false, true, false, true},  // under the shop's backdrop
        {"HideShop", true, true, false, false},
    };
    GameHarness h;
    h.StartAtLevel(2);
    h.LoadGame();
    // Each step starts from the panels the previous one left, so the steps cannot be reordered or
    // run singly.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.control);
        EXPECT_EQ(h.Click(s.control, kDt), s.pressed);
        h.RunFrames(15, kDt);  // slides end between steps
        EXPECT_EQ(h.Object("mainPanel").ActiveSelf(), s.main);
        EXPECT_EQ(h.Object("settingsPanel").ActiveSelf(), s.settings);
        EXPECT_EQ(h.Object("shopPanel").ActiveSelf(), s.shop);
    }
    EXPECT_TRUE(h.Object("menu").ActiveSelf()) << "no press turned the tower";
}

TEST(MainMenuTest, OpeningTheSettingsOrTheShopDropsAPendingVideoReward) {
    const char* openers[] = {"MainMenu.SettongsOn", "MainMenu.ShowShop"};
    for (const char* opener : openers) {
        SCOPED_TRACE(opener);
        GameHarness h;
        h.StartAtLevel(2);
        h.LoadGame();
        const int before = Hero().coins;
        // The video control sits on the main panel, so it is pressed before the opener can hide
        // that panel. The opener itself goes through the registry and needs no visible control.
        ASSERT_TRUE(h.Click("VIdeOAD", kDt)) << "a coins video is pending";
        ASSERT_EQ(Call(h, opener), "");
        AdsManagerInfo::Instance->ReceiveVideoReward();
        EXPECT_EQ(Hero().coins, before) << "the interstitial's empty action replaced the reward";
    }
}

// Switching panels must not depend on the ad layer accepting a request. The shop is opened
// straight from the settings, without closing them first.
TEST(MainMenuTest, WithTheAdLayerClosedThePanelsStillSwitch) {
    GameHarness h;
    h.StartAtLevel(2);
    h.LoadGame();
    AdsManagerInfo::Instance->isOpen = false;
    Menu().SettongsOn();
    EXPECT_TRUE(h.Object("settingsPanel").ActiveSelf());
    Menu().ShowShop();
    EXPECT_TRUE(h.Object("shopPanel").ActiveSelf());
}

// The sum has to be limited: 2147483637 + 1000 does not fit in an int32_t, so the expected result
// is 2147483647. The hero's field, the store and the label must all agree on it.
TEST(MainMenuTest, DebugCoinsAddsAThousandThroughTheHerosCoinUpdate) {
    struct Case {
        const char* what;
        int32_t coins;
        int32_t after;
    };
    const Case cases[] = {
        {"from 0", 0, 1000},
        {"from 250", 250, 1250},
        {"near the top of the range: stops there", std::numeric_limits<int32_t>::max() - 10,
         std::numeric_limits<int32_t>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        engine::Prefs::SetInt(StoreKeys::coins, c.coins);
        h.StartAtLevel(2);
        h.LoadGame();
        ASSERT_EQ(Call(h, "MainMenu.DebugCoins"), "") << "a script may call it without the flag";
        EXPECT_EQ(Hero().coins, c.after);
        EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::coins), c.after);
        EXPECT_EQ(Hero().coinsLabel->text, std::to_string(c.after));
    }
}

TEST(MainMenuTest, TheDebugCoinsControlExistsOnlyWithItsFlag) {
    for (bool flag : {false, true}) {
        SCOPED_TRACE(flag);
        GameHarness h;
        // Set before the load because the scene is built according to the flag. Without it the
        // click finds nothing to press, returns false and leaves the coins as they were.
        h.Engine().Service<MenuSettings>().debugCoins = flag;
        h.StartAtLevel(2);
        h.LoadGame();
        const int before = Hero().coins;
        EXPECT_EQ(h.Click("DebugCoins", kDt), flag);
        EXPECT_EQ(Hero().coins, before + (flag ? 1000 : 0));
    }
}

TEST(MainMenuTest, ScriptedCallsRefuseBadArguments) {
    struct Case {
        const char* call;
        // A braced list becomes a JSON array, so {"3"} is one string argument and {1, 2} is two
        // integers. The nullptr case is a JSON null, which an operation without arguments accepts
        // like an empty array.
        nlohmann::json args;
        const char* refusal;  // the start of the reason; empty: accepted
    };
    const Case cases[] = {
        {"MainMenu.FunfairSkin", nlohmann::json::array(), "expects one integer argument"},
        {"MainMenu.FunfairSkin", {"3"}, "expects one integer argument"},
        {"MainMenu.FunfairSkin", {1.5}, "expects one integer argument"},
        {"MainMenu.FunfairSkin", {1, 2}, "expects one integer argument"},
        {"MainMenu.FunfairSkin",
         {-1},
         "expects one integer argument (the skin index) from 0 to 19, got -1"},
        {"MainMenu.FunfairSkin",
         {20},
         "expects one integer argument (the skin index) from 0 to 19, got 20"},
        {"MainMenu.FunfairSkin", {19}, ""},
        {"MainMenu.FunfairSkin", {0}, ""},
        {"MainMenu.SoundOff", {1}, "takes no arguments"},
        {"MainMenu.SettongsOn", nlohmann::json::array(), ""},
        {"MainMenu.SettongsOn", nullptr, ""},
    };
    GameHarness h;
    h.StartAtLevel(2);
    h.LoadGame();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " " + c.args.dump());
        const std::string reason = Call(h, c.call, c.args);
        // Accepted calls need their own branch: rfind with an empty prefix returns 0 for any text,
        // so the comparison below would pass even if the call had been refused. For the others,
        // rfind from position 0 matches only at the start of the reason.
        if (std::string(c.refusal).empty())
            EXPECT_EQ(reason, "");
        else
            EXPECT_EQ(reason.rfind(c.refusal, 0), 0u) << reason;
    }
}

}  // namespace
