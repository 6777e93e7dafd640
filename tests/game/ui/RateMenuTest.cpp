// The rate prompt in the real scene: hidden at the start whatever the hero's set-up asks, the
// stars and the confirm control, the "rate" key, and the store page opened only for five stars,
// through the URI launcher (which records; no handler runs in tests).

#include "engine/core/UriLauncher.h"
#include "engine/script/DebugRegistry.h"
#include "engine/store/Prefs.h"
#include "game/data/StoreKeys.h"
#include "game/scene/MenuSettings.h"
#include "game/ui/RateMenu.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using testing_support::GameHarness;
using Json = nlohmann::json;

// Drives the rate prompt by clicks on its controls, by registered calls and by direct calls on its
// instance, then checks which star objects and controls are active, the stored "rate" number and
// the URIs handed to the launcher. The fixture loads a game with the prompt closed, so a test that
// needs it open calls Open first. A registered call answers with an empty string when it is
// accepted and with the reason when it is refused, which is why so many checks compare with "".
constexpr double kDt = 0.02;
const std::string kStorePage = "market://details?id=org.ringfall.game";

RateMenu& Prompt() {
    return *RateMenu::instance;
}
const std::vector<std::string>& Opened(GameHarness& h) {
    return h.Engine().Service<engine::UriLauncher>().Opened();
}
// Reads the "starOn" objects, which show the rating, and not the "star" controls that are clicked.
// Element 0 is star 1.
std::vector<bool> StarsShown(GameHarness& h) {
    std::vector<bool> shown;
    for (int i = 1; i <= RateMenu::kStarCount; ++i)
        shown.push_back(h.Object("starOn" + std::to_string(i)).ActiveSelf());
    return shown;
}
std::string Call(GameHarness& h, const char* name, Json args = Json::array()) {
    return h.Engine().Service<engine::DebugRegistry>().Invoke(name, args);
}

class RateMenuTest : public ::testing::Test {
protected:
    GameHarness h;
    void SetUp() override {
        h.StartAtLevel(2);
        h.LoadGame();
    }
    // A failed ASSERT ends only this helper, not the test that called it, and it needs a function
    // that returns void.
    void Open() {
        ASSERT_EQ(Call(h, "RateMenu.DebugOpen"), "");
        ASSERT_TRUE(h.Object("RateMenu").ActiveSelf());
    }
};

TEST_F(RateMenuTest, HiddenAtTheStartAndShowChangesNothing) {
    EXPECT_FALSE(h.Object("RateMenu").ActiveSelf());
    // Neither call may open a closed prompt. The frame run afterwards gives a delayed opening the
    // chance to show itself.
    Prompt().Show();
    Prompt().UpdateData();
    h.RunFrames(1, kDt);
    EXPECT_FALSE(h.Object("RateMenu").ActiveSelf());
    EXPECT_FALSE(h.Object("Yes").ActiveSelf()) << "no star chosen yet";
    EXPECT_EQ(StarsShown(h), std::vector<bool>(5, false));
}

TEST_F(RateMenuTest, AChosenRatingShowsThatManyStarsAndTheConfirmControl) {
    Open();
    const std::vector<std::vector<bool>> expected = {
        {true, false, false, false, false},
        {true, true, true, true, false},
        {true, true, false, false, false},
    };
    // Matched with the rows of `expected` by index. Going from 4 back to 2 proves that stars are
    // also switched off, not only added.
    const int counts[] = {1, 4, 2};
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(counts[i]);
        ASSERT_TRUE(h.Click("star" + std::to_string(counts[i]), kDt));
        EXPECT_EQ(StarsShown(h), expected[i]);
        EXPECT_EQ(Prompt().StarsCount(), counts[i]);
        EXPECT_TRUE(h.Object("Yes").ActiveSelf());
        EXPECT_TRUE(h.Object("RateMenu").ActiveSelf()) << "fewer than 5 waits for the answer";
    }
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::rate), 0) << "nothing written before an answer";
}

struct AnswerCase {
    const char* what;
    const char* steps;  // the prompt's controls, pressed in order
    int rate;           // "rate" afterwards
    bool storePage;
};

TEST(RateMenuAnswersTest, OnlyAFiveStarRatingOpensTheStorePage) {
    const AnswerCase cases[] = {
        {"the fifth star: written, opened and hidden in the one press", "star5", 1, true},
        {"the third star, then confirm", "star3 Yes", 1, false},
        {"the fourth star, then decline", "star4 No", 0, false},
        {"decline at once", "No", 0, false},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new game for each case: the confirm case leaves "rate" at 1, and the decline case
        // after it expects 0.
        GameHarness h;
        h.StartAtLevel(2);
        h.LoadGame();
        ASSERT_EQ(Call(h, "RateMenu.DebugOpen"), "");
        std::string steps = c.steps;
        // Splits the steps at single spaces. For "star3 Yes" the first space is at 5, so "star3"
        // is pressed and `at` becomes 6; no further space is found, `end` becomes 9, "Yes" is
        // pressed, and `at` = 10 ends the loop.
        for (size_t at = 0; at < steps.size();) {
            size_t end = steps.find(' ', at);
            if (end == std::string::npos)
                end = steps.size();
            const std::string control = steps.substr(at, end - at);
            ASSERT_TRUE(h.Click(control, kDt)) << control;
            at = end + 1;
        }
        EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::rate), c.rate);
        EXPECT_EQ(Opened(h),
                  c.storePage ? std::vector<std::string>{kStorePage} : std::vector<std::string>{});
        EXPECT_FALSE(h.Object("RateMenu").ActiveSelf());
    }
}

TEST_F(RateMenuTest, ConfirmingBeforeAnyStarWritesTheAnswerAndOpensNothing) {
    // The confirm control is hidden until a star is chosen; the operation itself still answers.
    Open();
    ASSERT_EQ(Call(h, "RateMenu.Yes"), "");
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::rate), 1);
    EXPECT_TRUE(Opened(h).empty());
    EXPECT_FALSE(h.Object("RateMenu").ActiveSelf());
}

// Five stars close the prompt, so each pass opens it again. The launcher's list grows from one
// entry to two, which shows that the answer stored by the first pass does not block the second.
TEST_F(RateMenuTest, EveryFiveStarAnswerIsRecorded) {
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        Open();
        ASSERT_EQ(Call(h, "RateMenu.SetStars", {5}), "");
        EXPECT_EQ(Opened(h), std::vector<std::string>(static_cast<size_t>(time), kStorePage));
    }
}

TEST(RateMenuPackageTest, TheStorePageNamesTheConfiguredPackage) {
    GameHarness h;
    // The id is set before the scene loads, and the empty answer means it was accepted. The
    // expected page differs from kStorePage only after "id=".
    ASSERT_EQ(h.Engine().Service<MenuSettings>().SetPackageId("com.example.tower_2"), "");
    h.StartAtLevel(2);
    h.LoadGame();
    RateMenu::instance->DebugOpen();
    RateMenu::instance->SetStars(5);
    EXPECT_EQ(h.Engine().Service<engine::UriLauncher>().Opened(),
              std::vector<std::string>{"market://details?id=com.example.tower_2"});
}

TEST_F(RateMenuTest, ScriptedCallsRefuseBadArguments) {
    struct Case {
        const char* call;
        Json args;
        std::string reason;
    };
    // The "got" part is added only for an integer outside the range. A missing argument, the
    // string "5" and the boolean true get the bare text, so neither of the last two is converted
    // to a number.
    const std::string range = "expects one integer argument (the star count) from 1 to 5";
    const Case cases[] = {
        {"RateMenu.SetStars", Json::array(), range},
        {"RateMenu.SetStars", {0}, range + ", got 0"},
        {"RateMenu.SetStars", {6}, range + ", got 6"},
        {"RateMenu.SetStars", {"5"}, range},
        {"RateMenu.SetStars", {true}, range},
        {"RateMenu.No", {1}, "takes no arguments"},
        {"RateMenu.SetStars", {2}, ""},
        {"RateMenu.Hide", Json::array(), ""},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " " + c.args.dump());
        EXPECT_EQ(Call(h, c.call, c.args), c.reason);
    }
    // The 2 comes from the one accepted SetStars; the Hide after it leaves the count alone.
    EXPECT_EQ(Prompt().StarsCount(), 2) << "refused calls changed nothing";
    EXPECT_TRUE(Opened(h).empty());
}

}  // namespace
