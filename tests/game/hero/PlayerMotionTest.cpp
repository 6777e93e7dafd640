// The hero's fixed step in the real scene: the fall for constant acceleration, the turn easing
// back to rest, the orientation, and the guard that skips long steps.

#include "tests/support/HeroFixture.h"

#include "engine/render/Animator.h"
#include "game/ui/MarketMenu.h"
#include "game/ui/NewSkinMenu.h"
#include "game/ui/RateMenu.h"

#include <cmath>
#include <functional>

namespace hero_test {
namespace {

class PlayerMotionTest : public HeroFixture {};

TEST_F(PlayerMotionTest, OneStepFromRestFallsByTheExactDistanceAndGainsGravityTimesDt) {
    Player& p = Start();
    Place(kSkyY, 0.0f);
    Steps(1);
    // 9.8 * 0.02^2 / 2 and 9.8 * 0.02.
    EXPECT_NEAR(kSkyY - p.GetTransform().Position().y, 0.00196f, 1e-5f);
    EXPECT_NEAR(p.speed, 0.196f, 1e-6f);
}

TEST_F(PlayerMotionTest, ThePathDoesNotDependOnTheStepLengthUntilMaxSpeed) {
    // Rising from a bounce (speed -5): after 0.4 s the height follows v t + g t^2 / 2 whether
    // the steps are 0.02 s or 0.04 s long.
    for (float dt : {0.02f, 0.04f}) {
        SCOPED_TRACE(dt);
        Player& p = Start();
        engine::Time::SetFixedDeltaTime(dt);
        Place(kSkyY, -5.0f);
        h().RunFrames(static_cast<int>(std::lround(0.4 / dt)), dt);
        const float t = 0.4f;
        EXPECT_NEAR(p.GetTransform().Position().y, kSkyY + 5.0f * t - 4.9f * t * t, 2e-4f);
        EXPECT_NEAR(p.speed, -5.0f + 9.8f * t, 1e-4f);
    }
}

TEST_F(PlayerMotionTest, SpeedStopsAtMaxSpeed) {
    Player& p = Start();
    Place(kSkyY + 30.0f, 14.9f);
    Steps(2);
    EXPECT_FLOAT_EQ(p.speed, 15.0f);
}

TEST_F(PlayerMotionTest, RotationEasesBackToRestAndMirrorsForNegativeTurns) {
    // Each step lowers |rotation| by dt (8 |rotation| + 100): 10 -> 6.4 -> 3.376 -> 0.8358 -> 0.
    const float expected[] = {6.4f, 3.376f, 0.8358f, 0.0f, 0.0f};
    for (float sign : {1.0f, -1.0f}) {
        SCOPED_TRACE(sign);
        Player& p = Start();
        Place(kSkyY, 0.0f);
        p.rotation = 10.0f * sign;
        for (float e : expected) {
            Steps(1);
            EXPECT_NEAR(p.rotation, e * sign, 1e-4f);
        }
    }
}

TEST_F(PlayerMotionTest, TheHeroIsTurnedAboutTheVerticalWithItsModelUp) {
    Player& p = Start();
    Place(kSkyY, 0.0f);
    p.rotation = 40.0f;
    Steps(1);
    const float r = p.rotation;  // after one step of easing
    const glm::quat want = engine::rotation::Euler(-90.0f, 0.0f, r + 90.0f);
    EXPECT_NEAR(std::abs(glm::dot(p.GetTransform().Rotation(), want)), 1.0f, 1e-5f);
    // The model's own z axis points up.
    const glm::vec3 up = p.GetTransform().Rotation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(up.y, 1.0f, 1e-5f);
}

TEST_F(PlayerMotionTest, AStepLongerThanFiftyMillisecondsChangesNothing) {
    Player& p = Start();
    Place(kSkyY, 3.0f);
    p.rotation = 10.0f;
    p.hitTimeout = 0.3f;
    p.contactTimeout = 0.05f;
    p.timer = 12.0f;
    p.isTimerActive = true;
    engine::Time::SetFixedDeltaTime(0.06f);
    h().RunFrames(1, 0.06);
    EXPECT_EQ(p.GetTransform().Position().y, kSkyY);
    EXPECT_EQ(p.speed, 3.0f);
    EXPECT_EQ(p.rotation, 10.0f);
    EXPECT_EQ(p.hitTimeout, 0.3f);
    EXPECT_EQ(p.contactTimeout, 0.05f);
    EXPECT_EQ(p.timer, 12.0f);
}

TEST_F(PlayerMotionTest, TimersRunDownAndTheContactStateEndsWithTheContactTimer) {
    Player& p = Start();
    Place(kSkyY, 0.0f);
    p.hitTimeout = 0.5f;
    p.contactTimeout = 0.1f;
    p.animator->SetBool("contact", true);
    Steps(4);
    EXPECT_NEAR(p.contactTimeout, 0.02f, 1e-5f);
    EXPECT_TRUE(p.animator->GetBool("contact"));
    Steps(1);
    EXPECT_FALSE(p.animator->GetBool("contact"));
    EXPECT_NEAR(p.hitTimeout, 0.4f, 1e-5f);
    EXPECT_FLOAT_EQ(p.animator->GetFloat("speed"), p.speed);
}

TEST_F(PlayerMotionTest, TheHeroFloatsWhileAnInterfaceIsOpenOrTheIntroductionPlays) {
    struct Case {
        const char* what;
        std::function<void(Player&)> open;
    };
    const Case cases[] = {
        {"the opening camera sequence", [](Player& p) { p.isMovie = true; }},
        {"the introduction", [](Player& p) { p.isIntro = true; }},
        {"the rate prompt", [](Player&) { RateMenu::instance->Owner().SetActive(true); }},
        {"the new-skin reveal", [](Player&) { NewSkinMenu::instance->Owner().SetActive(true); }},
        // The scene has no shop yet; an open shop panel is a MarketMenu on an active object.
        {"the shop",
         [](Player&) { engine::SceneObject::Create("shop").AddComponent<MarketMenu>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player& p = Start();
        Place(kSkyY, 2.0f);
        p.rotation = 10.0f;
        p.hitTimeout = 0.3f;
        c.open(p);
        Steps(3);
        EXPECT_EQ(p.GetTransform().Position().y, kSkyY);
        EXPECT_EQ(p.speed, 2.0f);
        EXPECT_EQ(p.rotation, 10.0f);
        EXPECT_EQ(p.hitTimeout, 0.3f);
    }
}

}  // namespace
}  // namespace hero_test
