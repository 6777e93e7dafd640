// Weighted choices: empty and all-zero tables, ties, limits; and how the level uses them for
// bonuses (limits per level, the coins of the last slots).

#include "TowerTestSupport.h"

#include "game/data/Bonus.h"

#include <gtest/gtest.h>

#include <map>

using namespace tower_test;
using testing_support::GameHarness;

namespace {

// The bonus templates of the content, which the tables below choose among.
std::vector<TemplateObject> Objects(GameHarness& h, size_t n) {
    // Keeps the order of the config's list, so a position in a weight table is also the index that
    // IndexOf reports. n must not exceed the number of configured bonuses, as the end iterator is
    // not checked.
    std::vector<TemplateObject> out(h.Config().bonuses.begin(),
                                    h.Config().bonuses.begin() + static_cast<long>(n));
    return out;
}

// Compares addresses, so the choice has to be the template itself and not a copy of it. -1 means
// nothing was chosen; -2, an object that is no configured bonus, matches no expected value and so
// fails the test.
int IndexOf(GameHarness& h, const engine::SceneObject* chosen) {
    if (!chosen)
        return -1;
    for (size_t i = 0; i < h.Config().bonuses.size(); ++i) {
        if (h.Config().bonuses[i].Get() == chosen)
            return static_cast<int>(i);
    }
    return -2;
}

// Bonus types of the bonuses placed for slots [from, to).
std::map<int, int> CountTypes(const Json& dump, int from, int to) {
    // A type that was not placed gets no key, so comparing whole maps also catches bonuses of an
    // unexpected type: {{0, 2}} fails as soon as a single coin turns up.
    std::map<int, int> counts;
    for (const Json& b : dump["bonuses"]) {
        int slot = b["slot"];
        if (slot >= from && slot < to)
            ++counts[b["bonusType"].get<int>()];
    }
    return counts;
}

}  // namespace

TEST(WeightedChoiceTest, GetWeightedPicksByWeightWithTiesToTheLowestIndex) {
    struct Case {
        const char* what;
        size_t objects;
        std::vector<float> weights;
        int expected;  // index of the only possible result, -1 for nothing
    };
    // With surplus weights {0, 0, 9} and two objects, the 9 belongs to no object; the two zeros
    // remain and index 0 wins the tie.
    const Case cases[] = {
        {"empty arrays", 0, {}, -1},
        {"objects but no weights", 3, {}, -1},
        {"weights but no objects", 0, {1, 2}, -1},
        {"all weights zero: r is 0, the first entry wins the tie", 3, {0, 0, 0}, 0},
        {"one positive weight among zeros", 4, {0, 0, 5, 0}, 2},
        {"surplus weights are ignored", 2, {0, 0, 9}, 0},
        {"a single entry", 1, {0.25f}, 0},
    };
    GameHarness h;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The choice is drawn at random, so one draw could hit the expected index by luck; each
        // case has to give it 50 times running.
        for (int draw = 0; draw < 50; ++draw) {
            EXPECT_EQ(IndexOf(h, Level::GetWeighted(Objects(h, c.objects), c.weights)), c.expected);
        }
    }
}

TEST(WeightedChoiceTest, GetWeightedFollowsTheRatiosOfTheWeights) {
    GameHarness h(3);
    // The weights add up to 10, so the expected shares are 0.1, 0.3, 0 and 0.6. Over 20000 draws
    // the 0.6 share has a standard deviation of about 0.0035, which puts the tolerance of 0.015
    // beyond four of them.
    std::vector<float> weights = {1, 3, 0, 6};
    std::map<int, int> counts;
    const int n = 20000;
    for (int i = 0; i < n; ++i)
        ++counts[IndexOf(h, Level::GetWeighted(Objects(h, 4), weights))];
    // Exact, unlike the shares below: a zero weight beside positive ones must not be drawn even
    // once.
    EXPECT_EQ(counts[2], 0);
    EXPECT_NEAR(counts[0] / double(n), 0.1, 0.015);
    EXPECT_NEAR(counts[1] / double(n), 0.3, 0.015);
    EXPECT_NEAR(counts[3] / double(n), 0.6, 0.015);
}

TEST(WeightedChoiceTest, GetWeightedLimitedCountsLimitsDown) {
    struct Case {
        const char* what;
        std::vector<float> weights;
        std::vector<int32_t> limits;
        int draws;
        std::vector<int> expected;         // index chosen at each draw (-1 nothing)
        std::vector<int32_t> limitsAfter;  // the limits as left by the draws
    };
    // In the tie case, limits {0, 1, -1} shut out entry 0, so the first draw takes entry 1 and
    // uses up its single copy; the second falls to entry 2, whose -1 stays as it is.
    const Case cases[] = {
        {"a limit of 2 gives two copies, then the entry is out",
         {1, 0},
         {2, 0},
         3,
         {0, 0, -1},
         {0, 0}},
        {"a limit of 0 excludes even a heavy entry", {100, 1}, {0, -1}, 3, {1, 1, 1}, {0, -1}},
        {"a negative limit never runs out and is not counted", {1}, {-1}, 4, {0, 0, 0, 0}, {-1}},
        {"the tie at r = 0 goes to the first entry that takes part",
         {0, 0, 0},
         {0, 1, -1},
         2,
         {1, 2},
         {0, 0, -1}},
        {"everything excluded: nothing", {1, 1}, {0, 0}, 2, {-1, -1}, {0, 0}},
    };
    GameHarness h;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The draws count down in this copy, as the cases are const. It is made once per case,
        // outside the draw loop, so that each draw sees what the earlier ones used up.
        std::vector<int32_t> limits = c.limits;
        std::vector<int> chosen;
        for (int d = 0; d < c.draws; ++d) {
            chosen.push_back(IndexOf(
                h, Level::GetWeightedLimited(Objects(h, c.weights.size()), c.weights, limits)));
        }
        EXPECT_EQ(chosen, c.expected);
        EXPECT_EQ(limits, c.limitsAfter);
    }
}

TEST(WeightedChoiceTest, BonusLimitsHoldForAWholeLevelAndRestartWithTheNext) {
    struct Case {
        const char* what;
        std::vector<float> chances;   // speed, armor, coin, time
        std::vector<int32_t> limits;  // as configured
        std::map<int, int> expected;  // bonus type -> copies on slots 0..26
    };
    // In the second case speed is shut out by its limit despite its weight of 50, which leaves
    // armor as the only weighted entry, so it fills all 27 slots.
    const Case cases[] = {
        {"speed limited to 2, nothing else allowed", {1, 1, 1, 1}, {2, 0, 0, 0}, {{0, 2}}},
        {"speed weighted heavily but limit 0", {50, 1, 0, 0}, {0, -1, 0, 0}, {{1, 27}}},
        {"speed without limit on every weighted platform", {1, 0, 0, 0}, {-1, 0, 0, 0}, {{0, 27}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h(9);
        h.StartAtLevel(7);
        // Chances and limits have to be in place before LoadGame, which builds the tower that is
        // dumped. The index is the level passed to StartAtLevel.
        h.Config().levels[7].bonusChances = c.chances;
        h.Config().bonusLimits = c.limits;
        for (int load = 0; load < 2;
             ++load) {  // the second scene load starts from the limits again
            SCOPED_TRACE(load);
            h.LoadGame();
            // Counting stops before slot 27 because the last slots get their coins apart from the
            // chance table and would add to the counts.
            EXPECT_EQ(CountTypes(Dump(h), 0, 27), c.expected);
            EXPECT_EQ(h.Config().bonusLimits, c.limits);  // the asset itself never changes
        }
    }
}

TEST(WeightedChoiceTest, TheLastFiveSlotsCarryOnlyCoinsTwoTimesInThree) {
    GameHarness h(17);
    h.StartAtLevel(33);
    // With five slots a load this makes 750 draws, about 500 of them coins; the tolerance below
    // accepts 448 to 552.
    const int loads = 150;
    int coins = 0;
    for (int load = 0; load < loads; ++load) {
        h.LoadGame();
        Json dump = Dump(h);
        for (const Json& b : dump["bonuses"]) {
            int slot = b["slot"];
            // Comes before the branch below, which would otherwise count a bonus on slot 32 as one
            // of the five slots 27 to 31.
            ASSERT_NE(slot, 32) << "the end platform carries no bonus";
            if (slot >= 27) {
                EXPECT_TRUE(b["isCoinTemplate"].get<bool>());
                EXPECT_EQ(b["bonusType"], static_cast<int>(BonusType::Coin));
                ++coins;
            } else {
                // The flag is tested and not the type, since the weighted table has a coin entry
                // of its own.
                EXPECT_FALSE(b["isCoinTemplate"].get<bool>())
                    << "slot " << slot << " draws by weight";
            }
        }
    }
    // 750 independent draws of probability 2/3: within 4 standard deviations (0.017 each).
    EXPECT_NEAR(coins / double(loads * 5), 2.0 / 3.0, 0.07);
}
