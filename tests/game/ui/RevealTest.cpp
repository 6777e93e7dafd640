// The new-skin reveal in the real scene: the icon's drop with its small overshoot, the glow's
// pause and growth, the glow turning with game time, a second Show restarting everything, and
// the hand-over of a freed character's skin at level start opening it.

#include "ShopFixture.h"

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/store/Prefs.h"
#include "game/data/StoreKeys.h"
#include "game/debug/ShopDump.h"
#include "game/ui/NewSkinMenu.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace shop_test;
using testing_support::GameHarness;

// Steps the new-skin reveal frame by frame and compares the icon's height, the glow's scale and
// the glow's angle with values worked out from the time that has passed. Show puts the icon one
// screen height up and the glow at scale 0, and the frames run afterwards move them at the pace of
// the time scale. That scale is global, so a test that changes it sets it back to 1. The icon's y
// is an offset from its resting place: 0 is settled and a negative value lies below it.
NewSkinMenu& Reveal() {
    return *NewSkinMenu::instance;
}
float IconY() {
    return Anchored(Reveal().icon->Owner()).y;
}
float GlowScale() {
    return Reveal().glow->GetTransform().LocalScale().x;
}
double GlowAngle(ShopHarness& h) {
    return ShopDump::Reveal(h.Engine())["glowAngle"].get<double>();
}

// Back-out with overshoot s, written out independently: its peak is at t = 1 - 2s / (3(s + 1)).
double BackOutPeak(double s) {
    const double u = -2.0 * s / (3.0 * (s + 1.0));
    // Here u is t - 1 at the peak. For s = 1, u = -1/3 and the result is 1 - 2/27 + 1/9, about
    // 1.037; for s = 0 it is exactly 1, no overshoot.
    return 1.0 + (s + 1.0) * u * u * u + s * u * u;
}

class RevealTest : public ::testing::Test {
protected:
    ShopHarness h;
    void SetUp() override {
        h.StartAtLevel(3);
        h.LoadGame();
        ASSERT_FALSE(Reveal().Owner().ActiveSelf()) << "hidden at scene start";
    }
};

struct GlowCase {
    double seconds;   // after Show
    float low, high;  // the glow's scale lies in [low, high]
};

TEST_F(RevealTest, TheGlowWaitsATenthOfASecondThenGrowsForThreeTenths) {
    Reveal().Show(4);
    const GlowCase cases[] = {
        {0.0, 0.0f, 0.0f},   {0.05, 0.0f, 0.0f}, {0.1, 0.0f, 0.0f},  // the pause
        {0.25, 0.2f, 0.95f},                                         // growing
        {0.4, 1.0f, 1.0f},   {0.6, 1.0f, 1.0f},                      // full size, and stays
    };
    constexpr double dt = 0.01;
    double t = 0;
    // The rows must stay in rising order of time, because `t` carries on from row to row. The row
    // at 0.0 runs no frame and checks the state Show itself leaves.
    for (const GlowCase& c : cases) {
        // Repeated adding of 0.01 can end just short of 0.1. Without the 1e-9 one more frame would
        // run and the glow would already have left its pause.
        while (t + 1e-9 < c.seconds) {
            h.RunFrames(1, dt);
            t += dt;
        }
        EXPECT_GE(GlowScale(), c.low - 1e-4f) << "at " << c.seconds << " s";
        EXPECT_LE(GlowScale(), c.high + 1e-4f) << "at " << c.seconds << " s";
    }
}

TEST_F(RevealTest, TheIconDropsFromAScreenAboveAndOvershootsByAboutFourPercent) {
    Reveal().Show(2);
    const float height = static_cast<float>(engine::Screen::Height());
    EXPECT_FLOAT_EQ(IconY(), height) << "one screen height above its place";
    EXPECT_EQ(Reveal().icon->sprite->name, "bigIcon2");
    float lowest = IconY();
    // Small steps keep the lowest sampled position close to the true turning point, as the
    // comparison below allows an error of only 0.002.
    constexpr double dt = 0.002;
    for (int i = 0; i < 150; ++i) {  // 0.3 s
        h.RunFrames(1, dt);
        lowest = std::min(lowest, IconY());
    }
    const double overshoot = BackOutPeak(NewSkinMenu::dropOvershoot) - 1.0;
    EXPECT_NEAR(overshoot, 0.0385, 0.001) << "the oracle itself";
    // The drop is one screen height long, so the depth below 0 divided by that height is the
    // overshoot as a fraction of the drop.
    EXPECT_NEAR(-lowest / height, overshoot, 0.002) << "passes its place by about 4 %";
    h.RunFrames(5, dt);
    EXPECT_FLOAT_EQ(IconY(), 0.0f) << "and settles on it";
    EXPECT_FLOAT_EQ(Anchored(Reveal().icon->Owner()).x, 0.0f);
}

struct TurnCase {
    const char* what;
    float timeScale;
    double seconds;  // of real frames
    double degrees;  // expected turn
};

TEST_F(RevealTest, TheGlowTurnsTenDegreesPerSecondOfGameTime) {
    const TurnCase cases[] = {
        {"normal time", 1.0f, 1.0, 10.0},
        {"half speed", 0.5f, 2.0, 10.0},
        {"stopped", 0.0f, 1.0, 0.0},
    };
    Reveal().Show(1);
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Time::SetTimeScale(c.timeScale);
        const double before = GlowAngle(h);
        // Rounds because the division can land just under a whole number, and truncating would
        // lose a frame. At half speed, 2 s of frames make 1 s of game time and so 10 degrees.
        h.RunFrames(static_cast<int>(std::lround(c.seconds / kDt)), kDt);
        double turned = GlowAngle(h) - before;
        // The angle wraps at 360: from 355 to 5 the difference is -350, which becomes 10.
        if (turned < -180.0)
            turned += 360.0;
        EXPECT_NEAR(turned, c.degrees, 0.05);
    }
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(RevealTest, TheAnimationsStopWithTheTimeScale) {
    engine::Time::SetTimeScale(0.0f);
    Reveal().Show(1);
    h.RunFrames(30, kDt);
    EXPECT_FLOAT_EQ(GlowScale(), 0.0f);
    EXPECT_FLOAT_EQ(IconY(), static_cast<float>(engine::Screen::Height()));
    engine::Time::SetTimeScale(1.0f);
    h.RunFrames(30, kDt);
    EXPECT_FLOAT_EQ(GlowScale(), 1.0f);
    EXPECT_FLOAT_EQ(IconY(), 0.0f);
}

struct RestartCase {
    const char* what;
    int framesBefore;  // of kDt after the first Show
};

TEST(RevealRestartTest, ASecondShowReplacesTheIconAndRestartsEverything) {
    // 25 frames are 0.5 s, after both animations; 10 frames are 0.2 s, while both are still
    // running.
    const RestartCase cases[] = {
        {"at rest, full glow", 25},
        {"mid-drop, the glow growing", 10},
    };
    for (const RestartCase& c : cases) {
        SCOPED_TRACE(c.what);
        ShopHarness h;
        h.StartAtLevel(3);
        h.LoadGame();
        Reveal().Show(3);
        h.RunFrames(c.framesBefore, kDt);
        const double angle = GlowAngle(h);
        Reveal().Show(8);
        EXPECT_EQ(Reveal().icon->sprite->name, "bigIcon8");
        EXPECT_EQ(Reveal().ShownIndex(), 8);
        EXPECT_FLOAT_EQ(GlowScale(), 0.0f);
        EXPECT_FLOAT_EQ(IconY(), static_cast<float>(engine::Screen::Height()));
        EXPECT_NEAR(GlowAngle(h), angle, 1e-6) << "the glow's turn carries over";
        EXPECT_EQ(NewHeroSounds(h), 2) << "the sound again";
        // Still inside the glow's pause of 0.1 s, so any scale above 0 would come from the first
        // Show's growth.
        h.RunFrames(4, kDt);  // 0.08 s: nothing of the first Show may carry on
        EXPECT_FLOAT_EQ(GlowScale(), 0.0f);
        EXPECT_GT(IconY(), 0.2f * static_cast<float>(engine::Screen::Height()));
        h.RunFrames(21, kDt);
        EXPECT_FLOAT_EQ(GlowScale(), 1.0f);
        EXPECT_FLOAT_EQ(IconY(), 0.0f);
    }
}

TEST_F(RevealTest, HideClosesItAndTheCloseControlIsBoundToHide) {
    Reveal().Show(3);
    h.RunFrames(1, kDt);
    ASSERT_TRUE(h.Click("Hide"));
    EXPECT_FALSE(Reveal().Owner().ActiveSelf());
}

TEST_F(RevealTest, ASkinOutsideTheTableIsRefusedWithALogLine) {
    Reveal().Show(20);
    Reveal().Show(-1);
    EXPECT_FALSE(Reveal().Owner().ActiveSelf());
    EXPECT_EQ(NewHeroSounds(h), 0);
    EXPECT_TRUE(h.Log().Contains("NewSkinMenu.Show(20)"));
}

TEST(RevealHandOverTest, AFreedCharactersSkinOpensTheRevealAtLevelStart) {
    ShopHarness h;
    h.StartAtLevel(20);
    // Stored before the scene loads, since the reveal is expected to be open as soon as loading is
    // done, with no Show call here.
    engine::Prefs::SetInt(StoreKeys::newSkin, 1);
    h.LoadGame();
    EXPECT_TRUE(NewSkinMenu::instance->Owner().ActiveSelf());
    EXPECT_EQ(NewSkinMenu::instance->ShownIndex(), 13);
    EXPECT_EQ(NewSkinMenu::instance->icon->sprite->name, "bigIcon13");
    EXPECT_EQ(NewHeroSounds(h), 1);
}

}  // namespace
