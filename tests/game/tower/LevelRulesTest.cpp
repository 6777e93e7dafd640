// Which record a level plays, and the rules that follow from it: bonus levels, units by level,
// cage levels and their characters, platform sets.

#include "TowerTestSupport.h"

#include "game/data/Markers.h"
#include "game/hero/Player.h"

#include <gtest/gtest.h>

#include <map>

using namespace tower_test;
using testing_support::GameHarness;

TEST(LevelRulesTest, GetLevelClampsToTheLastRecordAndTheIntroductionOverridesIt) {
    struct Case {
        bool intro;
        int level;
        int expected;  // index into the three records, -1 for the introduction's record
    };
    const Case cases[] = {
        {false, 0, 0}, {false, 2, 2},   {false, 3, 2},  // the last record serves later levels
        {false, 4, 2}, {false, 100, 2},                 // clamped, not repeated
        {true, 0, -1}, {true, 50, -1},                  // the introduction, whatever the level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "intro " << c.intro << " level " << c.level);
        GameHarness h;
        // Three records told apart by the length of their set table.
        GameConfig& config = h.Config();
        config.levels.resize(3);
        for (size_t i = 0; i < 3; ++i)
            config.levels[i].platformSetChances.assign(i + 1, 0.0f);
        if (c.intro) {
            h.StartIntro();
        } else {
            h.StartAtLevel(c.level);
        }
        Level& level = h.LoadGame();
        const LevelChances& got = config.GetLevel(c.level);
        const LevelChances& want =
            c.expected < 0 ? config.introLevel : config.levels[static_cast<size_t>(c.expected)];
        EXPECT_EQ(&got, &want);
        EXPECT_EQ(level.levelConfig, &want);  // the tower plays that record
    }
}

TEST(LevelRulesTest, IsBonusLevelReadsTheRecordEvenBeforeTheTowersSetUp) {
    GameHarness h;
    h.StartAtLevel(4);
    ASSERT_TRUE(h.Config().levels[4].isBonus);  // the content's first bonus level
    h.Engine().scenes.LoadSceneImmediately("SampleScene");
    ASSERT_EQ(Level::instance->levelConfig, nullptr);  // early set-ups only so far
    EXPECT_TRUE(Level::IsBonusLevel());
    EXPECT_EQ(Level::instance->levelConfig, &h.Config().levels[4]);
}

TEST(LevelRulesTest, BonusLevelsDrawTwiceHaveNoUnitsNoEndAndNoCage) {
    const int bonusLevels[] = {4, 14, 74};
    for (int bonusLevel : bonusLevels) {
        SCOPED_TRACE(bonusLevel);
        GameHarness h(static_cast<uint64_t>(bonusLevel));
        h.StartAtLevel(bonusLevel);
        LevelChances& record = h.Config().levels[static_cast<size_t>(bonusLevel)];
        ASSERT_TRUE(record.isBonus);
        record.unitChances = {1.0f, 1.0f};  // would place units on a normal level
        record.platformChances = Only(h, PlatformIndex(h, "narrow-gap"));  // two locations each
        record.bonusChances = {0.0f, 0.0f, 1.0f, 0.0f};                    // coins without limit
        h.LoadGame();
        Json dump = Dump(h);
        EXPECT_TRUE(dump["isBonus"]);
        ASSERT_EQ(dump["platforms"].size(), 33u);
        for (const Json& p : dump["platforms"]) {
            EXPECT_TRUE(p["unit"].is_null());
            EXPECT_FALSE(p["isEnd"]);
            EXPECT_GE(p["templateIndex"].get<int>(), 0);
        }
        EXPECT_TRUE(dump["cage"].is_null());
        std::map<int, int> perSlot;
        for (const Json& b : dump["bonuses"])
            ++perSlot[b["slot"].get<int>()];
        for (int slot = 0; slot <= 26; ++slot)
            EXPECT_EQ(perSlot[slot], 2) << slot;
        // Slot 32 is an ordinary platform near the end: up to two coins.
        for (int slot = 27; slot <= 32; ++slot)
            EXPECT_LE(perSlot[slot], 2) << slot;
        EXPECT_EQ(h.Engine().Find("end"), nullptr);
    }
}

TEST(LevelRulesTest, UnitsAppearFromLevelTenAndMagesFromLevelTwenty) {
    struct Case {
        const char* what;
        bool intro;
        int level;
        bool walkers;
        bool mages;
    };
    const Case cases[] = {
        {"level 0", false, 0, false, false},
        {"level 9, the last without units", false, 9, false, false},
        {"level 10: walkers", false, 10, true, false},
        {"level 19: still no mages", false, 19, true, false},
        {"level 20: mages too", false, 20, true, true},
        {"level 60", false, 60, true, true},
        {"the introduction: every kind", true, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<bool, int> kinds;  // isMage -> count over the loads
        GameHarness h(31);
        if (c.intro) {
            h.StartIntro();
        } else {
            h.StartAtLevel(c.level);
        }
        LevelChances& record =
            c.intro ? h.Config().introLevel : h.Config().levels[static_cast<size_t>(c.level)];
        record.unitChances = {1.0f, 1.0f};
        record.platformChances = Only(h, PlatformIndex(h, "wide-gap"));
        for (int load = 0; load < 3; ++load) {
            h.LoadGame();
            size_t placed = 0;
            Json dump = Dump(h);
            for (const Json& p : dump["platforms"]) {
                if (p["unit"].is_null())
                    continue;
                ++kinds[p["unit"]["isMage"].get<bool>()];
                ++placed;
            }
            // Every unit of this level is a live member of the unit set, and only those.
            EXPECT_EQ(h.Tower().units->items.size(), placed);
        }
        EXPECT_EQ(kinds[false] > 0, c.walkers);
        EXPECT_EQ(kinds[true] > 0, c.mages);
    }
}

TEST(LevelRulesTest, CageLevelsHoldTheirSkinAndTheIntroductionShowsTheBubble) {
    struct Case {
        const char* what;
        bool intro;
        int level;
        int skin;  // -1: no cage
        bool bubble;
    };
    const Case cases[] = {
        {"level 8: no cage", false, 8, -1, false},
        {"level 9: the first cage", false, 9, 12, false},
        {"level 19", false, 19, 13, false},
        {"level 79: the last cage", false, 79, 19, false},
        {"level 89: none any more", false, 89, -1, false},
        {"level 99", false, 99, -1, false},
        {"the introduction", true, 0, 19, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h(c.level + 1);
        if (c.intro) {
            h.StartIntro();
        } else {
            h.StartAtLevel(c.level);
        }
        h.LoadGame();
        Json dump = Dump(h);
        Json end = dump["platforms"][32];
        EXPECT_TRUE(end["isEnd"]);
        EXPECT_EQ(end["templateIndex"], -1);
        if (c.skin < 0) {
            EXPECT_TRUE(dump["cage"].is_null());
            continue;
        }
        ASSERT_FALSE(dump["cage"].is_null());
        EXPECT_EQ(dump["cage"]["skin"], c.skin);
        EXPECT_EQ(dump["cage"]["bubble"], c.bubble);
        if (c.intro) {
            EXPECT_EQ(end["turnDegrees"], 0.0f);  // the cage faces the opening camera
        }
    }
}

TEST(LevelRulesTest, IsCageLevelMatchesEveryTenthLevelUpToSeventyNine) {
    GameHarness h;
    h.StartAtLevel(0);
    h.LoadGame();
    for (int level = -1; level <= 120; ++level) {
        bool cage = level >= 0 && level < 89 && (level + 1) % 10 == 0;
        EXPECT_EQ(Level::IsCageLevel(level), cage) << level;
    }
    Player::instance->isIntro = true;
    EXPECT_TRUE(Level::IsCageLevel(3));
    EXPECT_TRUE(Level::IsCageLevel(200));
}

TEST(LevelRulesTest, PlatformSetsCompeteOnlyAfterTheirFirstAndChain) {
    GameHarness h(13);
    h.StartAtLevel(40);
    GameConfig& config = h.Config();
    const int spiralA = PlatformIndex(h, "spiral-a");
    const int spiralB = PlatformIndex(h, "spiral-b");
    const int spiralC = PlatformIndex(h, "spiral-c");
    const int chute = PlatformIndex(h, "chute");
    // The content's sets: a -> b at 60, b -> c at 120, c -> a at 180, chute -> chute at 0.
    ASSERT_EQ(config.platformSets.size(), 4u);
    LevelChances& record = config.levels[40];
    record.platformChances = Only(h, spiralA, 1.0f);  // the chute is never chosen by itself
    record.platformSetChances = {1e5f, 1e5f, 1e5f, 1e5f};
    h.LoadGame();
    Json platforms = Dump(h)["platforms"];
    ASSERT_EQ(platforms[0]["templateIndex"], 0);  // no set follows template 0
    ASSERT_EQ(platforms[1]["templateIndex"], spiralA);
    // From then on the sets win (weights 1e5 against 1) and chain.
    const int cycle[] = {spiralB, spiralC, spiralA};
    const float turns[] = {60.0f, 120.0f, 180.0f};
    for (size_t slot = 2; slot < 32; ++slot) {
        SCOPED_TRACE(slot);
        size_t step = (slot - 2) % 3;
        EXPECT_EQ(platforms[slot]["templateIndex"], cycle[step]);
        EXPECT_EQ(platforms[slot]["turnDegrees"], turns[step]);
        EXPECT_NE(platforms[slot]["templateIndex"], chute);
    }
}
