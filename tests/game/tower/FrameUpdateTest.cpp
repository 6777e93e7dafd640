// What the tower destroys in its frame update: the platform the hero has fallen past (by more
// than 0.5 below its slot), one pending smash per frame with the look chosen by the contact
// timer, and nothing at all while the hero is dead.

#include "PlayFixture.h"

#include "engine/core/Core.h"
#include "engine/render/MeshRenderer.h"
#include "game/data/Markers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tower_test;
using testing_support::GameHarness;

namespace {

// The hero, held away from the tower, at `below` under the height of slot `slot`.
void HoldHeroBelow(Level& level, int slot, float below) {
    glm::vec3 at = kAwayFromTheTower;
    at.y = level.GetPlatformPosition(slot).y - below;
    HoldHero(at);
}

// The fiery pieces of slot `slot` (those a smash dresses in its look).
std::vector<engine::Ref<engine::MeshRenderer>> FieryPieces(Level& level, int slot) {
    std::vector<engine::Ref<engine::MeshRenderer>> out;
    for (engine::MeshRenderer* r : VisibleRenderers(*level.platfroms[static_cast<size_t>(slot)])) {
        if (r->Owner().GetComponent<Fireable>())
            out.emplace_back(r);
    }
    return out;
}

}  // namespace

TEST(FrameUpdateTest, TheHeroMustFallMoreThanHalfAUnitBelowTheTargetSlot) {
    struct Case {
        const char* what;
        float below;     // under slot 0's height; < 0: just below 0.5
        int targets[3];  // targetPlatform after each of three frames
    };
    const Case cases[] = {
        {"0.4 below", 0.4f, {0, 0, 0}},
        {"exactly 0.5 below", 0.5f, {0, 0, 0}},
        {"a hair more than 0.5 below", -1.0f, {1, 1, 1}},
        // Far below, still one platform per frame.
        {"three slots below", 3.0f * 2.4f, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        Level& level = LoadLevel(h, 2);
        glm::vec3 at = kAwayFromTheTower;
        const float margin = level.GetPlatformPosition(0).y - 0.5f;
        at.y = c.below < 0.0f ? std::nextafter(margin, -100.0f)
                              : level.GetPlatformPosition(0).y - c.below;
        HoldHero(at);
        for (int frame = 0; frame < 3; ++frame) {
            h.RunFrames(1);
            EXPECT_EQ(level.targetPlatform, c.targets[frame]) << "frame " << frame;
        }
        // A pass-through is neither a smash nor burns.
        EXPECT_EQ(Hero().crushNextPlatform, 0);
    }
}

TEST(FrameUpdateTest, PendingSmashesGoOnePerFrameBurningBrightOnlyWithinTheContactTime) {
    struct Frame {
        float contactTimeout;  // as the hero's fixed step left it
        bool bright;           // the speed look (else the row look)
    };
    struct Case {
        const char* what;
        Frame frames[2];
    };
    const Case cases[] = {
        {"right after a bounce, then later", {{0.1f, true}, {0.0f, false}}},
        {"just within the contact time twice", {{0.02f, true}, {1e-6f, true}}},
        {"timed out, even a little below 0", {{-0.01f, false}, {0.0f, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        Level& level = LoadLevel(h, 2);
        HoldHeroBelow(level, 0, 0.0f);
        Player& hero = Hero();
        hero.crushNextPlatform = 2;
        for (int frame = 0; frame < 2; ++frame) {
            SCOPED_TRACE(frame);
            const auto pieces = FieryPieces(level, frame);
            ASSERT_FALSE(pieces.empty());
            hero.contactTimeout = c.frames[frame].contactTimeout;
            h.RunFrames(1);
            EXPECT_EQ(hero.crushNextPlatform, 1 - frame);
            EXPECT_EQ(level.targetPlatform, frame + 1);
            const auto& look = c.frames[frame].bright ? level.speedMaterial : level.rowMaterial;
            for (const auto& piece : pieces)
                EXPECT_EQ(piece->sharedMaterial, look);
        }
        h.RunFrames(2);
        EXPECT_EQ(level.targetPlatform, 2) << "nothing pending any more";
    }
}

TEST(FrameUpdateTest, APassAndASmashMayShareAFrame) {
    GameHarness h;
    Level& level = LoadLevel(h, 2);
    HoldHeroBelow(level, 0, 1.0f);
    Player& hero = Hero();
    hero.crushNextPlatform = 1;
    const auto passed = FieryPieces(level, 0);
    const auto smashed = FieryPieces(level, 1);
    const auto plainLook = passed.front()->sharedMaterial;
    h.RunFrames(1);
    EXPECT_EQ(level.targetPlatform, 2);
    EXPECT_EQ(hero.crushNextPlatform, 0);
    EXPECT_EQ(hero.platformsInRow, 2);
    EXPECT_EQ(passed.front()->sharedMaterial, plainLook);           // the pass first
    EXPECT_EQ(smashed.front()->sharedMaterial, level.rowMaterial);  // then the smash below
}

TEST(FrameUpdateTest, WhileTheHeroIsDeadNothingMovesAndSmashesWaitForTheRevival) {
    GameHarness h;
    Level& level = LoadLevel(h, 25, 1.0f, 1.0f);
    HoldHero(kAwayFromTheTower);
    ASSERT_FALSE(Walkers(level).empty());
    ASSERT_FALSE(Mages(level).empty());
    h.RunFrames(10);
    Player& hero = Hero();
    hero.GameOver();
    ASSERT_FALSE(hero.Enabled());
    hero.crushNextPlatform = 1;
    // Far below the target: a living hero would pass it at once.
    hero.GetTransform().SetPosition({0.0f, -30.0f, -10.0f});

    struct Seen {
        engine::Ref<Unit> unit;
        glm::vec3 position;
        float distance, mageTimer;
    };
    std::vector<Seen> seen;
    for (const auto& ref : level.units->items)
        seen.push_back({ref, ref->GetTransform().Position(), ref->distance, ref->mageTimer});
    h.RunFor(4.0);  // longer than a mage's reload
    EXPECT_EQ(level.targetPlatform, 0);
    EXPECT_EQ(hero.crushNextPlatform, 1);
    EXPECT_TRUE(Fireballs(level).empty());
    for (const Seen& s : seen) {
        ASSERT_TRUE(s.unit);
        EXPECT_EQ(s.unit->GetTransform().Position(), s.position);
        EXPECT_EQ(s.unit->distance, s.distance);
        EXPECT_EQ(s.unit->mageTimer, s.mageTimer);
    }

    hero.Revive();
    HoldHero(kAwayFromTheTower);
    h.RunFrames(1, 0.1);
    EXPECT_EQ(hero.crushNextPlatform, 0);
    EXPECT_EQ(level.targetPlatform, 1);
    for (const Seen& s : seen) {
        if (!s.unit->canMove)
            continue;  // turning round
        if (s.unit->isMage) {
            EXPECT_NEAR(s.unit->mageTimer, s.mageTimer + 0.1f, 1e-5f);
        } else {
            EXPECT_NE(s.unit->GetTransform().Position(), s.position);
        }
    }
}
