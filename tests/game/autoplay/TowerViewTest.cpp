// What the autoplay player sees (LookBelow on the real scene, checked against the generation
// record and the content's segment lists) and what it chooses from it (ChooseTurn on hand-made
// views, where the right turn is worked out by hand).

#include "game/autoplay/TowerView.h"
#include "game/hero/Player.h"
#include "game/tower/Level.h"
#include "tests/support/GameHarness.h"

#include "engine/core/Core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using autoplay::ChooseTurn;
using autoplay::HeroMotion;
using autoplay::PlatformView;
using autoplay::SegmentKind;
using autoplay::TowerView;
using testing_support::GameHarness;

namespace {

// A platform from a 24-character picture: '.' gap, 'P' plain, 'T' trap, 'E' end; character k is
// segment k (tower angles 15 k to 15 k + 15).
PlatformView Platform(const std::string& picture, float top) {
    PlatformView p;
    p.hasPlatform = true;
    p.platformTop = top;
    for (size_t k = 0; k < picture.size() && k < p.segments.size(); ++k) {
        const char c = picture[k];
        p.segments[k] = c == '.'   ? SegmentKind::Gap
                        : c == 'T' ? SegmentKind::Trap
                        : c == 'E' ? SegmentKind::End
                                   : SegmentKind::Plain;
    }
    return p;
}

std::string Picture(const PlatformView& p) {
    std::string out;
    for (SegmentKind k : p.segments)
        out += ".PTE"[static_cast<int>(k)];
    return out;
}

HeroMotion Falling(float height, float speed) {
    HeroMotion m;
    m.height = height;
    m.speed = speed;
    return m;
}

// Segment 12 (180 to 195) is under the hero at yaw 0 with its edge at 180; the pictures below
// put things relative to that.
constexpr float kFast = 480.0f;  // degrees per second, the default hand on a 1080 wide screen

}  // namespace

TEST(TowerViewTest, TheChoiceAimsAtTheBestLandingItCanReach) {
    struct Case {
        const char* what;
        std::string below;
        float yaw;
        HeroMotion hero;
        float expectedTurn;  // degrees, the sign of the tower's yaw
        float tolerance;
    };
    const Case cases[] = {
        // A gap wide open under the hero: nothing to do.
        {"gap under", "PPPPPPPPPP.....PPPPPPPPP", 0.0f, Falling(3.0f, 2.0f), 0.0f, 0.5f},
        // Plain under, a gap centred at 270 (segments 17, 18): turn -90, which brings tower
        // angle 270 to the hero (under = 180 - yaw).
        {"gap a quarter away", "PPPPPPPPPPPPPPPPP..PPPPP", 0.0f, Falling(3.0f, 0.0f), -90.0f, 0.5f},
        // The same gap with the tower already turned by -60: 30 more.
        {"gap nearer after a turn", "PPPPPPPPPPPPPPPPP..PPPPP", -60.0f, Falling(3.0f, 0.0f), -30.0f,
         0.5f},
        // A trap from 180 to 210 under the hero and the landing 0.05 s away (a reach of about
        // 25 degrees): the near way off it, to tower angle 165 (the hero's arc then covers 153
        // to 177, all plain), rather than the gap across the tower it cannot reach.
        {"off a trap in time", "..PPPPPPPPPPTTPPPPPPPPPP", 0.0f, Falling(0.6f, 8.0f), 15.0f, 0.5f},
        // With the landing already there no turn helps: the hand does not move.
        {"too late", "..PPPPPPPPPPTTPPPPPPPPPP", 0.0f, Falling(0.02f, 8.0f), 0.0f, 0.5f},
        // A charged chain smashes the trap: staying is as good as any bounce.
        {"charged chain", "PPPPPPPPPPPTTTPPPPPPPPPP", 0.0f,
         [] {
             HeroMotion m = Falling(0.02f, 8.0f);
             m.chargedChain = true;
             return m;
         }(),
         0.0f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TowerView view;
        view.below = Platform(c.below, 0.0f);
        EXPECT_NEAR(ChooseTurn(view, c.hero, c.yaw, kFast), c.expectedTurn, c.tolerance);
    }
}

TEST(TowerViewTest, TheChoiceKnowsWhereTheHeroIsAndWhatCompletesALevel) {
    // Inside a gap (below the top, above the bottom): a turn would sweep a piece into the hero.
    TowerView passing;
    passing.below = Platform("PPPPPPPPPPPP..PPPPPPPPPP", 0.0f);
    passing.after = Platform("PPPPPPPPPPPPPPPPP..PPPPP", -2.4f);
    EXPECT_EQ(ChooseTurn(passing, Falling(-0.3f, 6.0f), 0.0f, kFast), 0.0f);
    // Through it and a view from before: the aim moves to the platform after (the gap at 270,
    // reachable in the 0.46 s of the fall).
    EXPECT_NEAR(ChooseTurn(passing, Falling(-1.2f, 0.0f), 0.0f, kFast), -90.0f, 0.5f);
    // Falling fast, the gap is out of reach: no turn that only ends on the plain either way.
    EXPECT_EQ(ChooseTurn(passing, Falling(-1.2f, 6.0f), 0.0f, kFast), 0.0f);

    // The cage on a cage level's end platform at tower angle 90: the one landing that ends it
    // (the shortest turn that lands within the cage's arc).
    TowerView cage;
    cage.below = Platform(std::string(24, 'E'), 0.0f);
    cage.below.hasCage = true;
    cage.below.cageAngle = 90.0f;
    EXPECT_NEAR(ChooseTurn(cage, Falling(5.0f, 0.0f), 0.0f, kFast), 90.0f, autoplay::kCageHalfArc);
    // A normal end platform completes anywhere.
    cage.below.hasCage = false;
    EXPECT_EQ(ChooseTurn(cage, Falling(5.0f, 0.0f), 0.0f, kFast), 0.0f);

    // Two gaps, edges 30 degrees one way (150) and centre 45 the other (225): the nearer one,
    // unless a bonus floats over the other.
    TowerView bonus;
    bonus.below = Platform("PPPPPPPPP..PPP..PPPPPPPP", 0.0f);
    EXPECT_NEAR(ChooseTurn(bonus, Falling(5.0f, 0.0f), 0.0f, kFast), 30.0f, 0.5f);
    bonus.below.bonuses[0] = 225.0f;
    bonus.below.bonusCount = 1;
    EXPECT_NEAR(ChooseTurn(bonus, Falling(5.0f, 0.0f), 0.0f, kFast), -45.0f, 0.5f);

    // A unit standing in the gap under the hero: land beside it rather than on it.
    TowerView unit;
    unit.below = Platform("PPPPPPPPPP......PPPPPPPP", 0.0f);
    unit.below.dangers[0] = 187.5f;
    unit.below.dangerCount = 1;
    EXPECT_EQ(autoplay::LandingAt(unit.below, Falling(0.0f, 5.0f), 187.5f),
              autoplay::Landing::FallThrough);
    unit.below.segments[12] = SegmentKind::Plain;
    EXPECT_EQ(autoplay::LandingAt(unit.below, Falling(0.0f, 5.0f), 187.5f), autoplay::Landing::Die);
}

TEST(TowerViewTest, TheViewOfARealTowerMatchesWhatItsGenerationBuilt) {
    // Segment kinds of every platform of a level with traps and units, seen from just above it,
    // with the tower turned: the content's segment list turned by the generation's turn; and the
    // bonuses drawn for it.
    GameHarness h(7);
    h.StartAtLevel(37);
    Level& level = h.LoadGame();
    Player& hero = testing_support::Hero();
    const GameRecipes& recipes = h.Content().Recipes();
    level.GetTransform().SetRotation(engine::rotation::AngleAxis(40.0f, {0.0f, 1.0f, 0.0f}));
    EXPECT_NEAR(autoplay::TowerYaw(level), 40.0f, 1e-3f);
    int checked = 0;
    int bonusesSeen = 0;
    for (size_t slot = 0; slot + 1 < level.generation.slots.size(); ++slot) {
        const GenerationRecord::Slot& record = level.generation.slots[slot];
        if (record.templateIndex < 0 || !record.platform.Get())
            continue;
        SCOPED_TRACE(slot);
        const float top = level.GetPlatformPosition(static_cast<int32_t>(slot)).y;
        glm::vec3 p = hero.GetTransform().Position();
        p.y = top + 1.0f;
        hero.GetTransform().SetPosition(p);
        const TowerView view = autoplay::LookBelow(level, hero);
        ASSERT_TRUE(view.below.hasPlatform);
        EXPECT_EQ(view.below.slot, static_cast<int32_t>(slot));
        EXPECT_TRUE(view.after.hasPlatform);
        EXPECT_EQ(view.after.slot, static_cast<int32_t>(slot) + 1);

        const auto& segments =
            recipes.platforms[static_cast<size_t>(record.templateIndex)].segments;
        const int shift = static_cast<int>(record.turnDegrees / 15.0f + 0.5f);
        std::string expected(24, '?');
        for (int k = 0; k < 24; ++k) {
            const auto s = segments[static_cast<size_t>(k)];
            expected[static_cast<size_t>((k + shift) % 24)] =
                s == PlatformRecipe::Segment::Gap     ? '.'
                : s == PlatformRecipe::Segment::Plain ? 'P'
                                                      : 'T';
        }
        EXPECT_EQ(Picture(view.below), expected);
        // The bonuses drawn for the slot float over it.
        int bonuses = 0;
        for (const GenerationRecord::PlacedBonus& b : level.generation.bonuses)
            bonuses += b.slot == static_cast<int32_t>(slot) && b.object.Get() ? 1 : 0;
        EXPECT_EQ(view.below.bonusCount, std::min(bonuses, PlatformView::kMaxBonuses));
        bonusesSeen += view.below.bonusCount;
        ++checked;
    }
    EXPECT_GT(checked, 20);
    EXPECT_GT(bonusesSeen, 0);
}
