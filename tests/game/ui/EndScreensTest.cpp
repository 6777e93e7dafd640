// The level-complete screen in the real scene: its title, the title's slide-in and the reload
// it starts 1.3 s (2.8 s after the introduction) after it first shows; and the restart control
// of the failure screen, which reloads the same level with score 0.

#include "engine/input/Input.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Text.h"
#include "game/data/StoreKeys.h"
#include "game/hero/Player.h"
#include "game/scene/SampleScene.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using testing_support::GameHarness;
using testing_support::Hero;

constexpr double kDt = 0.02;

// Starts the scene: the introduction, or the zero-based `level` with the introduction done.
void Start(GameHarness& h, bool intro, int level) {
    if (intro) {
        h.StartIntro();
        engine::Prefs::SetInt(StoreKeys::level, level);
    } else {
        h.StartAtLevel(level);
    }
    h.LoadGame();
}

// Shows the level-complete screen as the hero does and runs the frame it first shows in.
void ShowFinishScreen(GameHarness& h) {
    Hero().finishMenu->SetActive(true);
    h.RunFrames(1, kDt);
}

struct TitleCase {
    const char* what;
    bool intro;
    int level;
    const char* title;
};

TEST(NextLevelMenuTest, TitleNamesTheLevelJustCompletedOrClosesTheIntroduction) {
    const TitleCase cases[] = {
        {"level 4 completed: the player counts it as 5", false, 4, "关卡 5 通过"},
        {"the first level", false, 0, "关卡 1 通过"},
        {"a two-digit level", false, 41, "关卡 42 通过"},
        {"the introduction, whatever the level", true, 3, "拯救公主!!"},
        {"the introduction at level 0", true, 0, "拯救公主!!"},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        Start(h, c.intro, c.level);
        ASSERT_EQ(Hero().isIntro, c.intro);
        ShowFinishScreen(h);
        EXPECT_EQ(h.Object("finishLabel").GetComponent<engine::Text>()->text, c.title);
    }
}

TEST(NextLevelMenuTest, CompletingALevelShowsTheScreenWithTheCompletedLevel) {
    GameHarness h;
    Start(h, false, 4);
    EXPECT_FALSE(h.Object("finishMenu").ActiveSelf()) << "inactive until the level end";
    Hero().Finish();
    h.RunFrames(1, kDt);
    EXPECT_TRUE(h.Object("finishMenu").ActiveInHierarchy());
    EXPECT_EQ(h.Object("finishLabel").GetComponent<engine::Text>()->text, "关卡 5 通过")
        << "the store already holds level 5, the hero's field still 4";
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::level), 5);
}

struct TimingCase {
    const char* what;
    bool intro;
    double reloadAfter;  // seconds from the first frame the screen shows
};

TEST(NextLevelMenuTest, TheReloadOfSceneZeroStartsAfterTheSlideAndThePause) {
    const TimingCase cases[] = {
        {"after a level: 0.8 s slide + 0.5 s", false, 1.3},
        {"after the introduction: 0.8 s slide + 2.0 s", true, 2.8},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        Start(h, c.intro, 2);
        const uint64_t loadsBefore = h.Engine().scenes.LoadCount();
        ShowFinishScreen(h);
        const double shown = h.Engine().time.time;
        double requested = -1;
        while (h.Engine().time.time - shown < c.reloadAfter + 1.0) {
            h.RunFrames(1, kDt);
            if (h.Engine().scenes.LoadPending() || h.Engine().scenes.LoadCount() != loadsBefore) {
                requested = h.Engine().time.time - shown;
                break;
            }
        }
        EXPECT_GE(requested, c.reloadAfter - 1e-6);
        EXPECT_LT(requested, c.reloadAfter + kDt + 1e-6);
        // The load is asynchronous: it completes at the end of a later frame.
        h.RunFrames(2, kDt);
        EXPECT_EQ(h.Engine().scenes.LoadCount(), loadsBefore + 1);
        EXPECT_EQ(h.Engine().scenes.ActiveBuildIndex(), SampleScene::buildIndex);
        EXPECT_FALSE(h.Object("finishMenu").ActiveSelf()) << "the new scene starts without it";
    }
}

TEST(NextLevelMenuTest, AFreshStoresIntroductionEndsOnItsScreenAndReloadsIntoTheFirstLevel) {
    GameHarness h;  // a fresh store: no input at all
    h.LoadGame();
    ASSERT_TRUE(Hero().isIntro);
    engine::SceneObject& screen = h.Object("finishMenu");
    while (!screen.ActiveInHierarchy() && h.Engine().time.time < 30.0)
        h.RunFrames(1, kDt);
    ASSERT_TRUE(screen.ActiveInHierarchy()) << "the introduction's camera sequence shows it";
    EXPECT_NEAR(h.Engine().time.time, 22.5, 2 * kDt);
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::intro), 1);
    h.RunFrames(1, kDt);
    EXPECT_EQ(h.Object("finishLabel").GetComponent<engine::Text>()->text, "拯救公主!!");

    const uint64_t loadsBefore = h.Engine().scenes.LoadCount();
    h.RunFor(2.8 - kDt / 2, kDt);
    EXPECT_EQ(h.Engine().scenes.LoadCount(), loadsBefore) << "not before 2.8 s";
    h.RunFrames(3, kDt);
    ASSERT_EQ(h.Engine().scenes.LoadCount(), loadsBefore + 1);
    h.RunFrames(1, kDt);
    EXPECT_FALSE(Hero().isIntro);
    EXPECT_EQ(Hero().level, 0) << "the player counts it as level 1";
}

TEST(NextLevelMenuTest, TitleSlidesDownFrom300AboveIntoPlaceWithTheDefaultEase) {
    GameHarness h;
    Start(h, false, 1);
    engine::Transform& title = h.Object("finishLabel").GetTransform();
    const float rest = title.Position().y;
    ShowFinishScreen(h);
    // Default ease OutQuad: offset = 300 * (1 - t/0.8)^2.
    struct Sample {
        double at;  // seconds after the first frame
        float offset;
    };
    const Sample samples[] = {{0.0, 300.0f}, {0.4, 75.0f}, {0.6, 18.75f}, {0.8, 0.0f}, {1.2, 0.0f}};
    double elapsed = 0;
    for (const Sample& s : samples) {
        while (elapsed < s.at - 1e-9) {
            h.RunFrames(1, kDt);
            elapsed += kDt;
        }
        EXPECT_NEAR(title.Position().y - rest, s.offset, 0.01f) << "at " << s.at << " s";
    }
}

TEST(RestartButtonTest, RestartReloadsTheSameLevelWithScoreZero) {
    GameHarness h;
    engine::Prefs::SetInt(StoreKeys::score, 120);  // carried from the level before
    Start(h, false, 3);
    ASSERT_EQ(Hero().score, 120);
    Hero().GameOver();
    h.RunFrames(1, kDt);
    const uint64_t loadsBefore = h.Engine().scenes.LoadCount();

    ASSERT_TRUE(h.Click("RestartButton", kDt));
    EXPECT_EQ(h.Engine().scenes.LoadCount(), loadsBefore + 1) << "by name: within the frame";
    EXPECT_EQ(h.Engine().scenes.ActiveSceneName(), SampleScene::name);
    EXPECT_EQ(h.Log().Count("FailAgain-------------"), 1u);
    h.RunFrames(1, kDt);
    EXPECT_EQ(Hero().level, 3);
    EXPECT_EQ(Hero().score, 0);
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::lastScore), 120);
    EXPECT_FALSE(h.Object("GameOverMenu").ActiveSelf());
}

TEST(RestartButtonTest, AnUncompletedRevivalChangesNothingAndRestartStillReplaysFromZero) {
    GameHarness h;
    engine::Prefs::SetInt(StoreKeys::score, 80);
    Start(h, false, 2);
    Hero().GameOver();
    h.RunFrames(1, kDt);
    ASSERT_TRUE(h.Click("Revive", kDt));
    h.RunFrames(30, kDt);
    EXPECT_TRUE(h.Object("GameOverMenu").ActiveInHierarchy());
    EXPECT_FALSE(Hero().Enabled());

    ASSERT_TRUE(h.Click("RestartButton", kDt));
    h.RunFrames(1, kDt);
    EXPECT_EQ(Hero().level, 2);
    EXPECT_EQ(Hero().score, 0);
}

}  // namespace

namespace {

// The failure screen on a desktop: the focus starts on restarting, the arrow keys and A/D move
// it between the two controls (its rim follows), and Space or Enter presses the focused one.
TEST(FailureScreenKeysTest, SpaceOrEnterPressesTheFocusedControl) {
    using engine::Key;
    struct Case {
        const char* what;
        std::vector<Key> moves;  // pressed one a frame before the confirming key
        Key confirm;
        const char* logged;  // the pressed control's log line
        const char* ring;    // the control whose rim shows before the confirm
    };
    const Case cases[] = {
        {"Enter at once restarts", {}, Key::Enter, "FailAgain-------------", "RestartButton"},
        {"Space at once restarts", {}, Key::Space, "FailAgain-------------", "RestartButton"},
        {"Up then Enter asks for the revival video",
         {Key::Up},
         Key::Enter,
         "PlayerActive--------------",
         "Revive"},
        {"A then Space, as Up", {Key::A}, Key::Space, "PlayerActive--------------", "Revive"},
        {"Left, Right: back on restarting",
         {Key::Left, Key::Right},
         Key::Enter,
         "FailAgain-------------",
         "RestartButton"},
        {"Down past the last control wraps to the first",
         {Key::Down},
         Key::Space,
         "PlayerActive--------------",
         "Revive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        Start(h, false, 3);
        Hero().GameOver();
        h.RunFrames(1, kDt);
        uint64_t frame = h.Engine().time.frameCount + 1;
        for (Key k : c.moves) {
            h.Input().KeyAt(frame, k, true);
            h.Input().KeyAt(frame + 1, k, false);
            frame += 2;
        }
        h.RunFrames(static_cast<int>(c.moves.size()) * 2 + 1, kDt);
        // The rim is the element drawn just before the control, in the same parent.
        engine::Transform& control = h.Object(c.ring).GetTransform();
        const auto& siblings = control.Parent()->Children();
        const auto at = std::find(siblings.begin(), siblings.end(), &control);
        ASSERT_NE(at, siblings.begin());
        EXPECT_EQ((*(at - 1))->Owner().name, "focusRing");
        EXPECT_TRUE((*(at - 1))->Owner().ActiveSelf()) << "the focused control's rim shows";
        EXPECT_EQ(h.Log().Count("FailAgain-------------"), 0u);
        EXPECT_EQ(h.Log().Count("PlayerActive--------------"), 0u);
        h.Input().KeyAt(h.Engine().time.frameCount + 1, c.confirm, true);
        h.RunFrames(2, kDt);
        EXPECT_EQ(h.Log().Count(c.logged), 1u);
    }
}

}  // namespace
