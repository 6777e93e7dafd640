// The hero's set-up in the real scene: labels, the carried score, the bonus-level HUD, the ad
// and rate moments, the freed character's hand-over, the level textures, and the opening
// camera sequence of a cage level's first visit and of the introduction.

#include "tests/support/HeroFixture.h"

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/Prefs.h"
#include "game/bridge/AdsAnaliticsManager.h"
#include "game/data/StoreKeys.h"
#include "game/hero/HeroLook.h"
#include "game/tower/Level.h"

#include <functional>

namespace hero_test {
namespace {

// Loads the real game scene with a prepared store and checks what the hero's set-up made of it.
// Each test writes the stored values or changes the config first, then loads, because the set-up
// reads them during the load; later checks look at the Player, the store and the camera. Tables of
// cases take a new harness from Fresh() for each row, so that every row gets its own load. The
// sequence tests then run game time and sample the state just before and just after each change.
class PlayerSetUpTest : public HeroFixture {
protected:
    // Reads the main camera's world height at the moment of the call, so a value needed as a
    // baseline has to be saved before time runs.
    static float CameraY() { return engine::Camera::Main()->GetTransform().Position().y; }
};

TEST_F(PlayerSetUpTest, AFirstLaunchPlaysTheIntroductionAndEndsItAfterTwentyTwoAndAHalfSeconds) {
    // A fresh store, no input at all.
    h().LoadGame();
    Player& p = Hero();
    EXPECT_TRUE(p.isIntro);
    EXPECT_EQ(p.level, 0);
    EXPECT_EQ(p.currentLevelLabel->text, "1");
    EXPECT_EQ(p.nextLevelLabel->text, "2");
    EXPECT_EQ(p.bestLabel->text, "最高分: 0");
    EXPECT_EQ(p.score, 0);
    // An empty store carries a score of 0, which the set-up treats like a restart after a failure,
    // so one interstitial is asked for.
    EXPECT_EQ(AdsAnaliticsManager::InterstitialCounter(), 1);
    // The visit is recorded during the load, before the sequence has played.
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::Freedom(0)), 1);
    EXPECT_TRUE(p.isMovie);
    const glm::vec3 start = p.GetTransform().Position();

    // The two runs end at 22.4 s and 22.55 s, one on each side of the 22.5 s end, so both an early
    // and a late finish fail the test.
    h().RunFor(22.4);
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::intro), 0);
    EXPECT_FALSE(p.finishMenu->ActiveSelf());
    EXPECT_EQ(p.GetTransform().Position(), start) << "the hero never moves in the introduction";
    h().RunFor(0.15);
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::intro), 1);
    EXPECT_TRUE(p.finishMenu->ActiveSelf());
    EXPECT_FALSE(p.isMovie);
    EXPECT_FALSE(p.bubble->ActiveSelf());
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::level), 0) << "the introduction completes nothing";
}

TEST_F(PlayerSetUpTest, ACageLevelsFirstVisitShowsTheCageThenGivesTheHeroBack) {
    Player& p = Start(9);
    // The height before the sequence moves the camera. The checks below use y - CameraY(), which
    // is positive when the camera is lower.
    const float y = CameraY();
    const glm::vec3 start = p.GetTransform().Position();
    EXPECT_TRUE(p.isMovie);
    // This mark, written at load, is what keeps the sequence from playing on a later visit; the
    // next test sets it by hand for level 19.
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::Freedom(9)), 1);
    EXPECT_FALSE(p.animator->Enabled());
    // Down 76 units in 1.5 s, 3 s there, back in 1.5 s, then the bubble for 3 s.
    struct Moment {
        double at;
        float cameraBelowStart;
        bool bubble;
        bool movie;
    };
    // Times count from the load. The camera is down from 1.5 s to 4.5 s and back at 6 s, and the
    // bubble ends at 9 s; the samples sit 0.1 s inside these limits, with 9.1 s just past the end.
    const Moment moments[] = {
        {1.6, 76.0f, false, true}, {4.4, 76.0f, false, true}, {6.1, 0.0f, true, true},
        {8.9, 0.0f, true, true},   {9.1, 0.0f, false, false},
    };
    double now = 1.0 / 60.0;  // the loading frame
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.at);
        // The table holds absolute times while RunFor takes a duration, so only the difference is
        // run: 1.6 s less the loading frame, then 4.4 - 1.6 = 2.8 s, and so on.
        h().RunFor(m.at - now);
        now = m.at;
        EXPECT_NEAR(y - CameraY(), m.cameraBelowStart, 1e-3f);
        EXPECT_EQ(p.bubble->ActiveSelf(), m.bubble);
        EXPECT_EQ(p.isMovie, m.movie);
        // The hero must stand still only while the sequence lasts; at 9.1 s it may already have
        // moved.
        if (m.movie) {
            EXPECT_EQ(p.GetTransform().Position(), start);
        }
    }
    EXPECT_TRUE(p.animator->Enabled());
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::intro), 1);
    EXPECT_FALSE(p.finishMenu->ActiveSelf()) << "only the introduction ends with the screen";
    h().RunFor(0.2);
    EXPECT_NE(p.GetTransform().Position(), start) << "the hero moves once the sequence ends";
}

TEST_F(PlayerSetUpTest, ACageLevelVisitedBeforePlaysNoSequence) {
    // Must be stored before the load, since the set-up looks at it to choose whether the sequence
    // plays.
    engine::Prefs::SetInt(StoreKeys::Freedom(19), 1);
    Player& p = Start(19);
    EXPECT_FALSE(p.isMovie);
    EXPECT_FALSE(p.bubble->ActiveSelf());
    EXPECT_TRUE(p.animator->Enabled());
    const glm::vec3 start = p.GetTransform().Position();
    h().RunFor(0.1, kDt);
    EXPECT_NE(p.GetTransform().Position(), start);
}

TEST_F(PlayerSetUpTest, LabelsShowTheLevelAsThePlayerCountsItAndTheCarriedScore) {
    // The carried score of 70 is set above the best of 40 on purpose, so that the load itself has
    // to raise the best.
    engine::Prefs::SetInt(StoreKeys::score, 70);
    engine::Prefs::SetInt(StoreKeys::best, 40);
    engine::Prefs::SetInt(StoreKeys::coins, 33);
    Player& p = Start(6);
    // Levels are stored from 0 and shown from 1, so stored level 6 reads "7" and the next one "8".
    EXPECT_EQ(p.currentLevelLabel->text, "7");
    EXPECT_EQ(p.nextLevelLabel->text, "8");
    EXPECT_EQ(p.score, 70);
    EXPECT_EQ(p.scoreLabel->text, "70");
    EXPECT_EQ(p.coinsLabel->text, "33");
    EXPECT_EQ(p.crushNextPlatform, 0);
    EXPECT_EQ(p.platformsInRow, 0);
    EXPECT_FALSE(p.armored);
    // The carried score passed the best, so "best" rose before the best label was written.
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::best), 70);
    EXPECT_EQ(p.bestLabel->text, "最高分: 70");
    EXPECT_TRUE(p.normalView->ActiveSelf());
    EXPECT_FALSE(p.timerView->ActiveSelf());
    EXPECT_TRUE(p.bestLabel->Owner().ActiveSelf());
}

TEST_F(PlayerSetUpTest, ABonusLevelShowsAFullThirtySecondTimerInsteadOfTheScore) {
    Player& p = Start(BonusLevel());
    // The same time in three forms: seconds left, minutes and seconds as text, and a fill that is
    // full at 1.
    EXPECT_FLOAT_EQ(p.timer, 30.0f);
    EXPECT_EQ(p.timerText->text, "00:30");
    EXPECT_FLOAT_EQ(p.timerFill->fillAmount, 1.0f);
    EXPECT_FALSE(p.normalView->ActiveSelf());
    EXPECT_TRUE(p.timerView->ActiveSelf());
    // The first timer refresh hides the best label before its text is even set.
    EXPECT_FALSE(p.bestLabel->Owner().ActiveSelf());
    EXPECT_FALSE(p.isTimerActive) << "the countdown waits for the first platform";
}

// One load and what it must leave behind. The last three fields are the values found after the
// load, not changes: a row that stores rate5 as 1 beforehand expects 1 again.
struct MomentCase {
    const char* what;
    int level;
    // 0 stands for a restart after a failure, a positive score for arriving from a completed
    // level.
    int carriedScore;
    // The keys are views, so they must refer to strings that outlive the table.
    std::vector<std::pair<std::string_view, int>> store;  // written before the load
    int interstitials;
    int rate5;
    int rate10;
};

TEST_F(PlayerSetUpTest, TheCarriedScoreDecidesBetweenAnInterstitialAndTheRatePrompt) {
    const MomentCase cases[] = {
        {"a restart after a failure asks for an interstitial, even on level 5", 5, 0, {}, 1, 0, 0},
        {"entering level 5 after a completion marks the prompt once", 5, 120, {}, 0, 1, 0},
        {"entering level 5 again offers nothing", 5, 120, {{StoreKeys::rate5, 1}}, 0, 1, 0},
        {"entering level 10 after a completion marks its prompt", 10, 120, {}, 0, 0, 1},
        {"level 10 with the game already rated offers nothing",
         10,
         120,
         {{StoreKeys::rate, 1}},
         0,
         0,
         0},
        {"a restart on level 10 offers no prompt", 10, 0, {}, 1, 0, 0},
        {"other levels offer no prompt", 6, 120, {}, 0, 0, 0},
    };
    for (const MomentCase& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::GameHarness& fresh = Fresh();
        // The score and the extra keys go in between Fresh() and LoadGame(), because the choice
        // between the interstitial and the prompt is made during the load.
        engine::Prefs::SetInt(StoreKeys::score, c.carriedScore);
        for (const auto& [key, value] : c.store)
            engine::Prefs::SetInt(key, value);
        fresh.StartAtLevel(c.level);
        fresh.LoadGame();
        EXPECT_EQ(AdsAnaliticsManager::InterstitialCounter(), c.interstitials);
        EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::rate5), c.rate5);
        EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::rate10), c.rate10);
    }
}

// newSkin set to 1 means a character was just freed. The skin then comes from the level and
// storedSkin is ignored.
struct SkinCase {
    const char* what;
    int level;
    int newSkin;
    int storedSkin;
    int expectedSkin;
};

TEST_F(PlayerSetUpTest, TheHeroWearsTheStoredSkinOrTheCharacterFreedOnTheLastCageLevel) {
    // Both freed rows fit 11 + level / 10: level 10 gives 12 and level 80 gives 19. There are 20
    // skins, numbered 0 to 19, so 57 and -2 are out of range.
    const SkinCase cases[] = {
        {"the stored skin", 3, 0, 4, 4},
        {"freed on cage level 9: skin 12 at level 10", 10, 1, 4, 12},
        {"freed on cage level 79: skin 19 at level 80", 80, 1, 2, 19},
        {"a damaged save's skin falls back to skin 0", 3, 0, 57, 0},
        {"a negative skin falls back to skin 0", 3, 0, -2, 0},
    };
    for (const SkinCase& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::GameHarness& fresh = Fresh();
        engine::Prefs::SetInt(StoreKeys::newSkin, c.newSkin);
        engine::Prefs::SetInt(StoreKeys::skin, c.storedSkin);
        fresh.StartAtLevel(c.level);
        fresh.LoadGame();
        Player& p = *Player::instance;
        // The corrected or newly won skin is also written back, so the store and the body agree
        // after the load.
        EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::skin), c.expectedSkin);
        // The flag is used up by this load; left at 1, it would choose the freed character's skin
        // again at the next one.
        EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::newSkin), 0);
        const size_t k = static_cast<size_t>(c.expectedSkin);
        EXPECT_EQ(HeroLook::Body(p)->mesh, fresh.Config().skins.mesh[k]);
        EXPECT_EQ(HeroLook::Body(p)->sharedMaterial, fresh.Config().skins.material[k]);
    }
}

TEST_F(PlayerSetUpTest, ASkinChangeWhileArmouredLeavesTheShieldsShape) {
    Player& p = Start(2);
    p.SetSkin(1);
    p.DoArmor();
    // Holds the shield's mesh as it was when the armour went on, to compare after the skin
    // changes.
    const auto shape = p.shield->GetComponent<engine::MeshRenderer>()->mesh;
    p.SetSkin(5);
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::skin), 5);
    EXPECT_EQ(HeroLook::Body(p)->mesh, h().Config().skins.mesh[5]);
    EXPECT_EQ(p.shield->GetComponent<engine::MeshRenderer>()->mesh, shape);
    // The shield took the shape of skin 1, worn when DoArmor ran. The later change to skin 5
    // reaches the body and the store only.
    EXPECT_EQ(shape, h().Config().skins.mesh[1]);
}

TEST_F(PlayerSetUpTest, TheLevelPicksItsThemeAndSplatTexturesInTurn) {
    struct Case {
        int level;
        size_t theme;  // with 4 themes
        size_t splat;  // with 3 splat textures
    };
    // Each index is the level modulo the number of textures: 13 % 4 = 1 and 13 % 3 = 1, while 11 %
    // 4 = 3 and 11 % 3 = 2. The two lists have different lengths, so theme and splat can differ.
    const Case cases[] = {{13, 1, 1}, {4, 0, 1}, {0, 0, 0}, {11, 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        testing_support::GameHarness& fresh = Fresh();
        auto& textures = fresh.Config().levelConfig;
        // Fixed sizes keep the expected indices independent of how many textures the content has.
        // The resize has to come before the load, when the textures are picked.
        textures.themes.resize(4);
        textures.splatColors.resize(3);
        fresh.StartAtLevel(c.level);
        fresh.LoadGame();
        Player& p = *Player::instance;
        ASSERT_TRUE(p.levelMaterial);
        ASSERT_TRUE(p.splatMaterial);
        EXPECT_EQ(p.levelMaterial->mainTexture, textures.themes[c.theme]);
        EXPECT_EQ(p.splatMaterial->mainTexture, textures.splatColors[c.splat]);
    }
}

TEST_F(PlayerSetUpTest, TheCameraKeepsItsHeightAboveTheLowestPointTheHeroReached) {
    Player& p = Start(1);
    // The camera's height is minCamera + deltaCamera, where minCamera is the lowest height the
    // hero has reached.
    const float delta = p.deltaCamera;
    EXPECT_NEAR(CameraY() - p.minCamera, delta, 1e-5f);
    const glm::vec3 camera = engine::Camera::Main()->GetTransform().Position();
    // Falling: the camera follows down; rising: it stays.
    p.GetTransform().SetPosition({0.0f, -3.0f, -1.5f});
    // With no speed the hero stays at the height just set, so the camera can be compared with
    // exactly -3 + delta.
    p.speed = 0.0f;
    Steps(1);
    EXPECT_NEAR(CameraY(), -3.0f + delta, 1e-5f);
    EXPECT_EQ(engine::Camera::Main()->GetTransform().Position().x, camera.x);
    EXPECT_EQ(engine::Camera::Main()->GetTransform().Position().z, camera.z);
    // The hero rises by 2 but the lowest point stays -3, so the expected camera height is the same
    // as before.
    p.GetTransform().SetPosition({0.0f, -1.0f, -1.5f});
    Steps(1);
    EXPECT_NEAR(CameraY(), -3.0f + delta, 1e-5f);
}

}  // namespace
}  // namespace hero_test
