// Score, best score, popups and the progress HUD as the tower's destructions drive them.

#include "tests/support/HeroFixture.h"

#include "engine/store/Prefs.h"
#include "engine/ui/RectTransform.h"
#include "game/data/StoreKeys.h"
#include "game/tower/Level.h"

#include <string>
#include <utility>
#include <vector>

namespace hero_test {
namespace {

// Checks the scoring side of the hero by destroying platforms through the tower, or by calling
// AddScore directly, and then reading what the player would see. A destruction passes from the
// Level to the Player, which updates the score, its label, the stored best and a popup, while the
// percent text and the bar follow the destroyed slot. The helpers search the live scene on each
// call, so they must be called after the action under test. On a bonus level the same destruction
// starts the countdown and leaves the score alone.
class PlayerScoringTest : public HeroFixture {
protected:
    // Texts of the live popups (copies of the template), in creation order.
    std::vector<std::string> Popups() {
        // Copies share both the parent and the name of the template, so the name picks out popups
        // and the address rules out the template itself. A popup already marked for destruction
        // can still be listed as a child, hence the third condition.
        std::vector<std::string> out;
        Player& p = Hero();
        for (engine::Transform* child :
             p.scoreIncomeTemplate->GetTransform().Parent()->Children()) {
            engine::SceneObject& o = child->Owner();
            if (&o == &p.scoreIncomeTemplate->Owner() || o.name != "scoreIncomeTemplate" ||
                o.IsBeingDestroyed())
                continue;
            out.push_back(o.GetComponent<engine::Text>()->text);
        }
        return out;
    }

    // The bar grows by widening its rectangle, so its width is the progress: 0 when nothing is
    // destroyed, 180 when all 32 slots are.
    float FillWidth() {
        return h().Object("fill").GetTransformAs<engine::RectTransform>().Size().x;
    }
    std::string Percent() { return h().Object("percentLabel").GetComponent<engine::Text>()->text; }
};

TEST_F(PlayerScoringTest, AChainScoresItsLengthTimesTheLevelAndLightsTheTrailAtTheThird) {
    struct Case {
        const char* what;
        int level;
        std::vector<int> scores;
    };
    // The n-th destruction of a chain pays n * (level + 1). At level 4 that is 1 * 5, 2 * 5 and 3
    // * 5, so the total ends at 30.
    const Case cases[] = {
        {"level 4 (shown as 5)", 4, {5, 10, 15}},
        {"level 0", 0, {1, 2, 3}},
        {"level 2", 2, {3, 6, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::GameHarness& fresh = Fresh();
        // Level 4 is a bonus level in the authored content; here it is a normal one.
        fresh.Config().levels[static_cast<size_t>(c.level)].isBonus = false;
        // The bonus flag has to be cleared before the load, because the set-up decides then
        // between scoring and the countdown.
        fresh.StartAtLevel(c.level);
        fresh.LoadGame();
        Player& p = *Player::instance;
        Level& tower = fresh.Tower();
        EXPECT_TRUE(p.bestLabel->Owner().ActiveSelf());
        int total = 0;
        for (size_t i = 0; i < c.scores.size(); ++i) {
            // No frame runs between the three calls, so they belong to one chain and the gain
            // keeps growing.
            tower.KillPlatform(false, false);
            total += c.scores[i];
            EXPECT_EQ(p.score, total);
            EXPECT_EQ(p.scoreLabel->text, std::to_string(total));
            EXPECT_FALSE(p.bestLabel->Owner().ActiveSelf()) << "hidden at the first gain";
            EXPECT_EQ(p.tail->ActiveSelf(), i == 2) << "the trail comes with the third";
        }
        std::vector<std::string> expected;
        for (int s : c.scores) {
            // Appended rather than `"+" + std::to_string(s)`, which GCC 12's -Wrestrict
            // misreads at -O2.
            std::string popup = "+";
            popup += std::to_string(s);
            expected.push_back(std::move(popup));
        }
        // No time has passed since the first gain, so no popup has run out and all three are
        // expected, in the order they were created.
        std::vector<std::string> seen;
        for (engine::Transform* child :
             p.scoreIncomeTemplate->GetTransform().Parent()->Children()) {
            engine::SceneObject& o = child->Owner();
            if (o.name == "scoreIncomeTemplate" && &o != &p.scoreIncomeTemplate->Owner())
                seen.push_back(o.GetComponent<engine::Text>()->text);
        }
        EXPECT_EQ(seen, expected);
        // The totals to find in the store are 30, 6 and 18 for the three cases.
        EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::best), total) << "raised as the score passes it";
    }
}

TEST_F(PlayerScoringTest, APopupLivesNinetyFiveHundredthsOfASecondAndMovesByItself) {
    Player& p = Start(1);
    // AddScore takes the finished amount: at level 1 the popup reads "+4" and not "+8", so the
    // level factor is not applied here.
    p.AddScore(4);
    std::vector<std::string> live = Popups();
    ASSERT_EQ(live, std::vector<std::string>{"+4"});
    EXPECT_FALSE(p.scoreIncomeTemplate->Owner().ActiveSelf()) << "the template stays hidden";
    // Kept as a pointer so that the same popup can be measured before and after it moves. It is
    // last used at 0.5 s, while the popup is still alive.
    engine::SceneObject* copy = nullptr;
    for (engine::Transform* child : p.scoreIncomeTemplate->GetTransform().Parent()->Children()) {
        if (child->Owner().name == "scoreIncomeTemplate" &&
            &child->Owner() != &p.scoreIncomeTemplate->Owner())
            copy = &child->Owner();
    }
    ASSERT_TRUE(copy);
    const glm::vec2 from = copy->GetTransformAs<engine::RectTransform>().AnchoredPosition();
    h().RunFor(0.5, kDt);
    EXPECT_GT(copy->GetTransformAs<engine::RectTransform>().AnchoredPosition().y, from.y);
    EXPECT_LT(copy->GetComponent<engine::Text>()->color.a, 1.0f);
    // 0.5 s + 0.46 s = 0.96 s, just past the popup's life of 0.95 s.
    h().RunFor(0.46, kDt);
    EXPECT_TRUE(Popups().empty());
}

TEST_F(PlayerScoringTest, AChainsPopupsStackOneLineApartAndOnlyTheNewestThreeShow) {
    Player& p = Start(1);
    // Spacing is measured against the template's own height, so the test holds if the text box is
    // resized.
    const float lineHeight =
        p.scoreIncomeTemplate->Owner().GetTransformAs<engine::RectTransform>().Size().y;
    // Live copies, oldest first: their height on the canvas and their opacity.
    const auto copies = [&] {
        std::vector<std::pair<float, float>> out;
        for (engine::Transform* child :
             p.scoreIncomeTemplate->GetTransform().Parent()->Children()) {
            engine::SceneObject& o = child->Owner();
            if (o.name != "scoreIncomeTemplate" || &o == &p.scoreIncomeTemplate->Owner() ||
                o.IsBeingDestroyed())
                continue;
            out.emplace_back(o.GetTransformAs<engine::RectTransform>().AnchoredPosition().y,
                             o.GetComponent<engine::Text>()->color.a);
        }
        return out;
    };
    // A chain of five, one platform every three frames: faster than a popup rises away.
    for (int k = 1; k <= 5; ++k) {
        p.AddScore(k);
        Steps(3);
    }
    Steps(3);  // the last push has settled
    const auto live = copies();
    // All five are still alive here: the two oldest are hidden by their opacity, not destroyed.
    ASSERT_EQ(live.size(), 5u);
    // Older popups stand higher, so each one minus the next must be positive and at least three
    // quarters of a line.
    for (size_t i = 0; i + 1 < live.size(); ++i) {
        EXPECT_GE(live[i].first - live[i + 1].first, lineHeight * 0.75f)
            << "popup " << i << " stands clear above the next one";
    }
    EXPECT_EQ(live[0].second, 0.0f) << "pushed out of the shown places: faded";
    EXPECT_EQ(live[1].second, 0.0f);
    for (size_t i = 2; i < live.size(); ++i)
        EXPECT_GT(live[i].second, 0.5f) << "popup " << i << " still shows";
}

TEST_F(PlayerScoringTest, TheProgressTextAndBarFollowTheDestroyedSlots) {
    struct Step {
        int destroyedSlot;  // the slot this destruction takes
        const char* text;
        float bar;
    };
    // The text divides the slot's index by 31 and drops the fraction, while the bar counts slots
    // destroyed out of 32. The first destruction therefore reads 0% although the bar already shows
    // 5 units.
    const Step steps[] = {
        {0, "0% 完成率", 5.0f},       // 0 * 100 / 31, 1 * 180 / 32
        {15, "48% 完成率", 90.0f},    // 1500 / 31, 16 * 180 / 32
        {31, "100% 完成率", 180.0f},  // 3100 / 31, 32 * 180 / 32
    };
    Start(1);
    Level& tower = h().Tower();
    EXPECT_EQ(FillWidth(), 0.0f);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        // Each call destroys the target slot and moves the target on by one. For the second step
        // the target starts at 1, so the loop takes slots 1 to 14 and the call after it takes slot
        // 15.
        while (tower.targetPlatform < s.destroyedSlot)
            tower.KillPlatform(false, false);
        tower.KillPlatform(false, false);
        EXPECT_EQ(Percent(), s.text);
        EXPECT_EQ(FillWidth(), s.bar);
    }
}

TEST_F(PlayerScoringTest, ABonusLevelsPlatformsStartTheCountdownInsteadOfScoring) {
    // Finds the first bonus level of the authored content. It stays -1 if there is none, and the
    // assertion then stops the test before that index is used.
    int bonusLevel = -1;
    for (size_t i = 0; i < h().Config().levels.size() && bonusLevel < 0; ++i) {
        if (h().Config().levels[i].isBonus)
            bonusLevel = static_cast<int>(i);
    }
    ASSERT_GE(bonusLevel, 0);
    Player& p = Start(bonusLevel);
    h().Tower().KillPlatform(false, false);
    EXPECT_TRUE(p.isTimerActive);
    EXPECT_EQ(p.score, 0);
    EXPECT_TRUE(Popups().empty());
}

}  // namespace
}  // namespace hero_test
