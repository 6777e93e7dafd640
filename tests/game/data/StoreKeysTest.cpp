// The store keys and the hero's early set-up that reads them.

#include "engine/store/Prefs.h"
#include "game/data/StoreKeys.h"
#include "game/hero/Player.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

using testing_support::GameHarness;

// Pins down the text of the store keys, then what the hero reads through them while the scene
// loads. The first test compares built keys with literal strings and checks that they are all
// different. The second writes a level and an introduction flag through Prefs, loads the scene,
// and looks at the Player's fields and the log before any later set-up has run.
TEST(StoreKeysTest, CompositeKeysAreThePrefixAndPlainDecimalDigits) {
    struct Case {
        std::string key;
        std::string expected;
    };
    const Case cases[] = {
        {StoreKeys::Purchased(0), "purchased0"},
        {StoreKeys::Purchased(3), "purchased3"},
        {StoreKeys::Purchased(11), "purchased11"},  // not "purchased1" followed by anything
        {StoreKeys::Purchased(19), "purchased19"},
        {StoreKeys::Freedom(9), "freedom9"},
        {StoreKeys::Freedom(19), "freedom19"},
        {StoreKeys::Freedom(100), "freedom100"},  // no leading zeros, no separator
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.key, c.expected);

    // The set drops duplicates, so 20 purchase keys and 200 freedom keys reach 220 only if none
    // collide, within a prefix or across the two.
    std::set<std::string> keys;
    for (int i = 0; i < 20; ++i)
        keys.insert(StoreKeys::Purchased(i));
    for (int i = 0; i < 200; ++i)
        keys.insert(StoreKeys::Freedom(i));
    EXPECT_EQ(keys.size(), 220u);  // no two indices share a key
}

TEST(StoreKeysTest, ThePlayersEarlySetUpReadsLevelAndIntroduction) {
    struct Case {
        const char* what;
        // An empty optional leaves the key absent, which is a different case from a stored 0.
        std::optional<int32_t> level;  // nothing: never written
        std::optional<int32_t> intro;
        int32_t expectedLevel;
        bool expectedIntro;
        bool warned;
    };
    const Case cases[] = {
        {"a fresh store plays the introduction at level 0", {}, {}, 0, true, false},
        {"the introduction done", 7, 1, 7, false, false},
        {"intro 0 means the introduction, whatever the level", 12, 0, 12, true, false},
        {"any non-zero intro is done", 3, 5, 3, false, false},
        {"a damaged negative level plays level 0", -4, 1, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        if (c.level)
            engine::Prefs::SetInt(StoreKeys::level, *c.level);
        if (c.intro)
            engine::Prefs::SetInt(StoreKeys::intro, *c.intro);
        // Early set-ups run inside the scene load, before any set-up.
        h.Engine().scenes.LoadSceneImmediately("SampleScene");
        ASSERT_TRUE(Player::instance);
        EXPECT_EQ(Player::instance->level, c.expectedLevel);
        EXPECT_EQ(Player::instance->isIntro, c.expectedIntro);
        // Only the row storing -4 expects this message; it plays level 0, yet its stored intro of
        // 1 still counts as done.
        EXPECT_EQ(h.Log().Contains("\"level\" holds"), c.warned);
        EXPECT_EQ(Level::instance->levelConfig, nullptr);  // the tower has not built yet
    }
}
