// The shipped levels get harder the way the content promises: wide gaps and no traps at first,
// then traps, sets and units; bonus levels at regular places, never on a cage level.

#include "game/content/ContentLoader.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace {

struct Shares {
    float trap = 0;     // expected share of trap segments (plain and high) on a platform
    float gap = 0;      // expected share of gap segments
    float located = 0;  // share of platforms that can carry a unit
};

// What a platform of `record` looks like on average, weighing templates by their chances (sets
// left out: their weights only count after their first template).
Shares Average(const GameRecipes& g, const LevelChances& record) {
    Shares s;
    float total = 0;
    for (size_t i = 0; i < record.platformChances.size(); ++i) {
        float w = record.platformChances[i];
        const PlatformRecipe& p = g.platforms[i];
        int traps = 0, gaps = 0;
        for (auto seg : p.segments) {
            traps +=
                seg == PlatformRecipe::Segment::Trap || seg == PlatformRecipe::Segment::HighTrap;
            gaps += seg == PlatformRecipe::Segment::Gap;
        }
        s.trap += w * static_cast<float>(traps) / 24.0f;
        s.gap += w * static_cast<float>(gaps) / 24.0f;
        s.located += w * (p.locations.empty() ? 0.0f : 1.0f);
        total += w;
    }
    s.trap /= total;
    s.gap /= total;
    s.located /= total;
    return s;
}

float Sum(const std::vector<float>& v) {
    float s = 0;
    for (float x : v)
        s += x;
    return s;
}

}  // namespace

TEST(ContentCurveTest, LevelsGetHarderStepByStep) {
    ContentLoader::Files files =
        ContentLoader::ReadDirectory(testing_support::GameHarness::SourceConfigDir());
    const auto& levels = files.levels.levels;
    ASSERT_GE(levels.size(), 100u);
    auto at = [&](int l) { return Average(files.game, levels[static_cast<size_t>(l)]); };

    // The first levels: no traps at all, wide gaps.
    EXPECT_EQ(at(0).trap, 0.0f);
    EXPECT_EQ(at(1).trap, 0.0f);
    EXPECT_GT(at(0).gap, 0.25f);
    // Traps grow through the first hundred levels (normal levels only); the gaps of the first
    // levels are the widest.
    const int steps[] = {3, 11, 23, 41, 61, 81, 99};
    for (size_t i = 1; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i]);
        EXPECT_GT(at(steps[i]).trap, at(steps[i - 1]).trap);
        if (steps[i] >= 41) {
            EXPECT_LT(at(steps[i]).gap, at(0).gap - 0.05f);
        }
    }
    EXPECT_GT(at(99).trap, 3.0f * at(11).trap);

    for (int l = 0; l < static_cast<int>(levels.size()); ++l) {
        SCOPED_TRACE(l);
        const LevelChances& r = levels[static_cast<size_t>(l)];
        // Bonus levels every ten levels from level 4; none is a cage level.
        EXPECT_EQ(r.isBonus, l % 10 == 4);
        if (r.isBonus)
            continue;
        // Sets from level 8; walkers weighed from level 10 (the engine keeps units off before).
        EXPECT_EQ(Sum(r.platformSetChances) > 0, l >= 8);
        EXPECT_EQ(!r.unitChances.empty(), l >= 10);
    }
    // More of the platforms can carry a unit later than when units first come.
    EXPECT_GT(at(80).located, 0.3f);
}
