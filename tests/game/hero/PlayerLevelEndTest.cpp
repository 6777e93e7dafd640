// Level end, failure and revival, and the bonus-level timer, in the real scene.

#include "tests/support/HeroFixture.h"

#include "engine/physics/Physics.h"
#include "engine/script/DebugRegistry.h"
#include "engine/store/Prefs.h"
#include "game/data/Bonus.h"
#include "game/data/Markers.h"
#include "game/data/StoreKeys.h"
#include "game/data/Trap.h"
#include "game/tower/Level.h"
#include "game/ui/RateMenu.h"

#include <cmath>

namespace hero_test {
namespace {

class PlayerLevelEndTest : public HeroFixture {
protected:
    static constexpr float kInto = -0.2f;

    // Fails the hero on a trap it falls onto, as the contact rules do.
    engine::SceneObject& FallOntoTrap() {
        // Placing the hero anew gives the same fall whatever happened before. It is fatal only
        // without a shield, with the protection run out and with a chain below 3; callers have to
        // see to that.
        Place(kSkyY, 3.0f);
        engine::SceneObject& trap = SurfaceBelow(kInto);
        trap.AddComponent<Trap>();
        Steps(1);
        // Returned so that the caller can remove the trap, which otherwise stays in the scene.
        return trap;
    }
};

TEST_F(PlayerLevelEndTest, TheTimerShowsMinutesAndSecondsRoundedUpAndAGaugeOfThirtySeconds) {
    struct Case {
        float timer;
        const char* text;
        float gauge;
    };
    // Seconds are rounded up before they are split: 65.2 becomes 66, shown as 01:06, and 599.5
    // becomes 600, shown as 10:00. The gauge is the unrounded time over 30, held between 0 and 1,
    // so 65.2 fills it and -0.01 empties it.
    const Case cases[] = {
        {30.0f, "00:30", 1.0f}, {65.2f, "01:06", 1.0f},  {0.4f, "00:01", 0.4f / 30.0f},
        {15.0f, "00:15", 0.5f}, {599.5f, "10:00", 1.0f}, {-0.01f, "00:00", 0.0f},
    };
    Player& p = Start(BonusLevel());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        p.timer = c.timer;
        // Called directly, without a step, so no time is taken off the value under test.
        p.UpdateTimer();
        EXPECT_EQ(p.timerText->text, c.text);
        EXPECT_NEAR(p.timerFill->fillAmount, c.gauge, 1e-6f);
    }
}

TEST_F(PlayerLevelEndTest, TheTextIsRewrittenOncePerWholeSecondTheGaugeEveryTime) {
    Player& p = Start(BonusLevel());
    p.timer = 12.9f;
    p.UpdateTimer();
    ASSERT_EQ(p.timerText->text, "00:13");
    // A foreign text makes a rewrite visible. 12.9 and 12.2 both round up to 13, so the marker
    // must survive; 11.9 gives 12 and replaces it.
    p.timerText->text = "marker";
    p.timer = 12.2f;
    p.UpdateTimer();
    EXPECT_EQ(p.timerText->text, "marker");
    EXPECT_NEAR(p.timerFill->fillAmount, 12.2f / 30.0f, 1e-6f);
    p.timer = 11.9f;
    p.UpdateTimer();
    EXPECT_EQ(p.timerText->text, "00:12");
}

TEST_F(PlayerLevelEndTest, ATimeBonusAddsFiveSecondsWithItsPopupAndKeepsTheGaugeFull) {
    Player& p = Start(BonusLevel());
    // Near the top of the gauge on purpose: 28.7 + 5 = 33.7 reads 00:34, and 33.7 / 30 would
    // overfill the gauge if it were not limited to 1. No platform has been broken, so the step
    // itself takes nothing off.
    p.timer = 28.7f;
    p.UpdateTimer();
    Place(kSkyY, 3.0f);
    SurfaceBelow(kInto).AddComponent<Bonus>().bonusType = BonusType::Time;
    Steps(1);
    EXPECT_NEAR(p.timer, 33.7f, 1e-4f);
    EXPECT_EQ(p.timerText->text, "00:34");
    EXPECT_FLOAT_EQ(p.timerFill->fillAmount, 1.0f);
    // The popup: a copy of the template beside it, reading "+00:05", gone 0.95 s later.
    auto popups = [&] {
        int n = 0;
        // Counts the active siblings of the template that carry the bonus text, leaving out the
        // template itself.
        for (engine::Transform* child :
             p.scoreIncomeTemplate->GetTransform().Parent()->Children()) {
            auto* text = child->Owner().GetComponent<engine::Text>();
            if (&child->Owner() != &p.scoreIncomeTemplate->Owner() && text &&
                text->text == "+00:05" && child->Owner().ActiveSelf())
                ++n;
        }
        return n;
    };
    EXPECT_EQ(popups(), 1);
    h().RunFor(0.9, kDt);
    EXPECT_EQ(popups(), 1);
    // The total is now 1.0 s, past the popup's 0.95 s, whereas the check at 0.9 s came before it.
    h().RunFor(0.1, kDt);
    EXPECT_EQ(popups(), 0);
}

TEST_F(PlayerLevelEndTest, TheCountdownWaitsForTheFirstPlatformStandsStillForAnInterfaceAndEnds) {
    const int bonusLevel = BonusLevel();
    Player& p = Start(bonusLevel);
    Place(kSkyY, 0.0f);
    h().RunFor(1.0, kDt);
    EXPECT_FLOAT_EQ(p.timer, 30.0f) << "no platform broken yet";

    // Breaking the first platform is what starts the countdown.
    h().Tower().KillPlatform(false, false);
    EXPECT_TRUE(p.isTimerActive);
    // The hero has been falling, so it is put back up to keep it clear of the tower while the time
    // is measured.
    Place(kSkyY, 0.0f);
    // Fifty steps of 0.02 s are one second, taking 30 to 29. The same fifty steps with the rate
    // menu open must take nothing.
    Steps(50);
    EXPECT_NEAR(p.timer, 29.0f, 1e-3f);
    EXPECT_EQ(p.timerText->text, "00:29");

    RateMenu::instance->Owner().SetActive(true);
    Steps(50);
    EXPECT_NEAR(p.timer, 29.0f, 1e-3f);
    RateMenu::instance->Owner().SetActive(false);

    p.finishMenu = nullptr;  // keep the scene from reloading
    // The first step leaves 0.01 and the second goes to -0.01, so the level ends on the step that
    // reaches zero or less and not sooner.
    p.timer = 0.03f;
    Place(kSkyY, 0.0f);
    Steps(1);
    EXPECT_FALSE(p.finish) << "0.01 s left";
    Steps(1);
    EXPECT_TRUE(p.finish);
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::level), bonusLevel + 1);
}

TEST_F(PlayerLevelEndTest, CompletingALevelRecordsItOnceAndKeepsTheHerosLevelUntilTheReload) {
    // An older stored score, lower than the 55 reached below, shows that completion overwrites it.
    engine::Prefs::SetInt(StoreKeys::score, 40);
    Player& p = Start(0);
    p.score = 55;
    p.Finish();
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::level), 1);
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::score), 55);
    // The store already names the next level while the hero keeps the one it played until the
    // scene is loaded again.
    EXPECT_EQ(p.level, 0);
    EXPECT_TRUE(p.finishMenu->ActiveSelf());
    // This line is logged once per completion, so its count shows whether the second call did the
    // work again.
    EXPECT_EQ(h().Log().Count("Crash in TrackLevel"), 1u);

    // A second end changes nothing more.
    engine::Prefs::SetInt(StoreKeys::level, 7);
    p.score = 90;
    p.Finish();
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::level), 7);
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::score), 55);
    EXPECT_EQ(h().Log().Count("Crash in TrackLevel"), 1u);
    EXPECT_TRUE(p.finish);
}

// Follows a failure and its revival through the hero, the store, the physics body and the tower.
TEST_F(PlayerLevelEndTest, AFailureKeepsTheScoreAsideAndARevivalBringsItAndThePlatformBack) {
    Player& p = Start(2);
    Level& tower = h().Tower();
    for (int i = 0; i < 3; ++i)
        tower.KillPlatform(false, false);
    ASSERT_EQ(tower.targetPlatform, 3);
    // The last platform passed, kept through a Ref so that the rebuilt one can be told apart from
    // it.
    engine::Ref<engine::SceneObject> destroyed = tower.platfroms[2];
    // Turned well away from rest, so that the reset made by the revival can be seen.
    tower.GetTransform().SetRotation(engine::rotation::AngleAxis(70.0f, {0, 1, 0}));
    p.score = 120;
    p.platformsInRow = 0;  // the three passes would make a chain that smashes the trap

    engine::SceneObject& trap = FallOntoTrap();
    EXPECT_FALSE(p.Enabled());
    // The score moves to lastScore and the running score in the store drops to 0, which is what a
    // restart would begin from.
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::lastScore), 120);
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::score), 0);
    EXPECT_TRUE(p.GameOverMenu->ActiveSelf());
    EXPECT_TRUE(p.death->ActiveSelf());
    EXPECT_TRUE(p.animator->GetBool("death"));
    EXPECT_EQ(h().Log().Count("gameFail-----------"), 1u);
    auto* body = p.Owner().GetComponent<engine::Rigidbody>();
    auto* sphere = p.Owner().GetComponent<engine::SphereCollider>();
    // While playing, the hero moves itself and its sphere is a trigger. On death gravity is
    // switched on and the sphere becomes solid, so the physics engine drops the body.
    EXPECT_TRUE(body->useGravity);
    EXPECT_FALSE(sphere->isTrigger);
    const glm::vec3 failedAt = p.contactPosition;
    EXPECT_EQ(failedAt, p.GetTransform().Position());

    // Dead: the body falls under the physics engine (here with nothing under it), and the
    // tower stands still.
    engine::Destroy(trap);
    Steps(10);
    EXPECT_LT(p.GetTransform().Position().y, failedAt.y);
    EXPECT_EQ(tower.targetPlatform, 3);

    // Zeroed by hand, so the 120 found after the revival can come only from the saved lastScore.
    p.score = 0;
    p.Revive();
    EXPECT_TRUE(p.Enabled());
    // The hero returns one platform spacing, 2.4, above the point of failure and not above where
    // the body has since fallen.
    EXPECT_NEAR(glm::length(p.GetTransform().Position() - (failedAt + glm::vec3(0, 2.4f, 0))), 0.0f,
                1e-5f);
    EXPECT_EQ(p.score, 120);
    EXPECT_EQ(p.scoreLabel->text, "120");
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::score), 0) << "the store keeps 0 until a completion";
    EXPECT_FALSE(p.death->ActiveSelf());
    EXPECT_FALSE(p.animator->GetBool("death"));
    EXPECT_FALSE(body->useGravity);
    // The speed gained while falling dead has to be cleared, or the body would keep drifting after
    // the revival.
    EXPECT_EQ(body->velocity, glm::vec3(0.0f));
    EXPECT_TRUE(sphere->isTrigger);
    // The target steps back from 3 to 2, matching the hero's move up by one platform.
    EXPECT_EQ(tower.targetPlatform, 2);
    EXPECT_TRUE(tower.platfroms[2]);
    EXPECT_FALSE(tower.platfroms[2] == destroyed) << "the platform above is rebuilt";
    // A w of 1 or -1 is the identity, so the 70 degree turn is gone.
    EXPECT_NEAR(std::abs(tower.GetTransform().Rotation().w), 1.0f, 1e-6f);
}

// Fails twice with different scores, so a value left over from the first failure would be noticed.
TEST_F(PlayerLevelEndTest, EachRevivalRestoresTheScoreOfTheLatestFailure) {
    Player& p = Start(1);
    p.score = 30;
    FallOntoTrap();
    p.Revive();
    EXPECT_EQ(p.score, 30);
    p.score = 75;
    // Thirty steps are 0.6 s, longer than the 0.5 s of protection the first trap gave. Without the
    // wait the second trap would merely bounce the hero.
    Steps(30);  // out of the trap's protection
    FallOntoTrap();
    ASSERT_FALSE(p.Enabled());
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::lastScore), 75);
    p.Revive();
    EXPECT_EQ(p.score, 75);
    EXPECT_EQ(p.scoreLabel->text, "75");
}

TEST_F(PlayerLevelEndTest, ATrapAfterTheLevelEndStillFailsTheHeroAndZeroesTheScore) {
    Player& p = Start(3);
    p.score = 64;
    Place(kSkyY, 3.0f);
    SurfaceBelow(kInto).AddComponent<End>();
    Steps(1);
    ASSERT_TRUE(p.finish);
    ASSERT_EQ(engine::Prefs::GetInt(StoreKeys::score), 64);
    // The 0.6 s waited here stay below the reload delay of 1.3 s, so the trap is met in the
    // finished level and not in the next one.
    Steps(30);
    FallOntoTrap();
    EXPECT_FALSE(p.Enabled());
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::score), 0);
    // The failure zeroes the score but does not take back the level already recorded.
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::level), 4);
    // The level-complete screen's reload then starts level 4 from score 0.
    h().RunFor(1.5);
    EXPECT_EQ(Hero().level, 4);
    EXPECT_EQ(Hero().score, 0);
}

TEST_F(PlayerLevelEndTest, ScriptCallsReachTheHeroAndItsStateDumps) {
    Player& p = Start(2);
    auto& registry = h().Engine().Service<engine::DebugRegistry>();
    // An empty reply means the call was carried out; a refused one returns a message, as when the
    // argument is missing below.
    EXPECT_EQ(registry.Invoke("Player.AddScore", nlohmann::json::array({7})), "");
    EXPECT_EQ(p.score, 7);
    EXPECT_NE(registry.Invoke("Player.AddScore", nlohmann::json::array()), "");
    EXPECT_EQ(registry.Invoke("Player.UpdateCoins", nlohmann::json::array({250})), "");
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::coins), 250);
    EXPECT_EQ(registry.Invoke("Player.DoArmor", nullptr), "");
    EXPECT_TRUE(p.armored);
    // A revival needs a failure before it, so the same call is refused here and accepted after
    // GameOver.
    EXPECT_NE(registry.Invoke("Player.Revive", nullptr), "") << "the hero has not failed";
    EXPECT_EQ(registry.Invoke("Player.GameOver", nullptr), "");
    EXPECT_FALSE(p.Enabled());
    EXPECT_EQ(registry.Invoke("Player.Revive", nullptr), "");
    EXPECT_TRUE(p.Enabled());
    EXPECT_EQ(registry.Invoke("Player.Finish", nullptr), "");
    EXPECT_TRUE(p.finish);

    const nlohmann::ordered_json dump = registry.Dump();
    const auto& hero = dump["hero"];
    // The 7 points outlived GameOver because the revival restored them. The level below is still
    // 2, as finishing changes the stored level and not the hero's.
    EXPECT_EQ(hero["score"], 7);
    EXPECT_EQ(hero["coins"], 250);
    EXPECT_EQ(hero["level"], 2);
    EXPECT_EQ(hero["finish"], true);
    EXPECT_EQ(hero["enabled"], true);
    // Only the presence of these members is checked, since their values depend on how far the hero
    // has moved.
    for (const char* member :
         {"position", "speed", "rotation", "platformsInRow", "crushNextPlatform", "armored",
          "isMovie", "isIntro", "timer", "isTimerActive", "hitTimeout", "contactTimeout"})
        EXPECT_TRUE(hero.contains(member)) << member;
}

}  // namespace
}  // namespace hero_test
