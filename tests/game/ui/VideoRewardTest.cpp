// What a rewarded video buys on the screens, in the real scene: a revival from the failure
// screen, and 100 coins from the coins-for-a-video control. The video's completion is the
// bridge's report of a watched video (ReceiveVideoReward); a request that is never completed
// changes nothing.

#include "engine/script/DebugRegistry.h"
#include "engine/store/Prefs.h"
#include "game/bridge/AdsManagerInfo.h"
#include "game/data/StoreKeys.h"
#include "game/hero/Player.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using testing_support::GameHarness;
using testing_support::Hero;

constexpr double kDt = 0.02;

AdsManagerInfo& Bridge() {
    AdsManagerInfo* bridge = AdsManagerInfo::Instance.Get();
    if (!bridge)
        throw std::runtime_error("the scene has no ad bridge");
    return *bridge;
}

// Fails the hero with `score` and runs the frame the failure screen first shows in.
void Fail(GameHarness& h, int score) {
    Hero().score = score;
    Hero().GameOver();
    h.RunFrames(1, kDt);
}

TEST(GameOverMenuTest, ACompletedVideoRevivesTheHeroAndHidesTheScreenEveryTime) {
    GameHarness h;
    h.StartAtLevel(3);
    h.LoadGame();
    const int scores[] = {120, 45};  // two failures and two revivals in one level
    for (int score : scores) {
        SCOPED_TRACE(score);
        Fail(h, score);
        ASSERT_TRUE(h.Object("GameOverMenu").ActiveInHierarchy());
        EXPECT_TRUE(h.Object("video").ActiveInHierarchy()) << "the offer shows at every failure";
        EXPECT_EQ(Hero().score, score);

        h.Log().Clear();
        ASSERT_TRUE(h.Click("Revive", kDt)) << "the revive control can be pressed";
        EXPECT_EQ(h.Log().Count("PlayerActive--------------"), 1u);
        EXPECT_FALSE(Hero().Enabled()) << "nothing happens before the video is watched";

        Bridge().ReceiveVideoReward();
        EXPECT_TRUE(Hero().Enabled());
        EXPECT_EQ(Hero().score, score) << "the score of the failure, from \"last_score\"";
        EXPECT_FALSE(h.Object("GameOverMenu").ActiveSelf());
        h.RunFrames(5, kDt);
    }
}

TEST(GameOverMenuTest, TheScreenShowsTheReviveOfferAgainEveryFrame) {
    GameHarness h;
    h.StartAtLevel(1);
    h.LoadGame();
    Fail(h, 10);
    h.Object("video").SetActive(false);
    h.RunFrames(1, kDt);
    EXPECT_TRUE(h.Object("video").ActiveSelf());
}

struct CoinsCase {
    const char* what;
    int requests;     // presses of the coins-for-a-video control
    int completions;  // reports of a watched video
    bool bridgeOpen;
    int granted;
};

TEST(VIdeOADTest, AWatchedVideoGrantsOneHundredCoinsOnce) {
    const CoinsCase cases[] = {
        {"one request, watched", 1, 1, true, 100},
        {"two presses before the video ends: the second replaces the first", 2, 1, true, 100},
        {"the video is never watched", 1, 0, true, 0},
        {"a second report of the same video runs nothing", 1, 2, true, 100},
        {"closed ad layer: the request is dropped", 1, 1, false, 0},
    };
    for (const CoinsCase& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        engine::Prefs::SetInt(StoreKeys::coins, 40);
        h.StartAtLevel(2);
        h.LoadGame();
        Bridge().isOpen = c.bridgeOpen;
        const int before = Hero().coins;
        for (int i = 0; i < c.requests; ++i)
            ASSERT_TRUE(h.Click("VIdeOAD", kDt));
        for (int i = 0; i < c.completions; ++i)
            Bridge().ReceiveVideoReward();
        EXPECT_EQ(Hero().coins, before + c.granted);
        EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::coins), before + c.granted)
            << "written at once through the hero's coin update";
    }
}

TEST(VIdeOADTest, AScriptedCallRequestsTheVideoAndAScriptedCompletionGrantsTheCoins) {
    GameHarness h;
    h.StartAtLevel(0);
    h.LoadGame();
    auto& registry = h.Engine().Service<engine::DebugRegistry>();
    const int before = Hero().coins;
    EXPECT_EQ(registry.Invoke("VIdeOAD.CoinsCallBack", nlohmann::json::array()), "");
    EXPECT_EQ(registry.Invoke("AdsManagerInfo.ReceiveVideoReward", nlohmann::json::array()), "");
    EXPECT_EQ(Hero().coins, before + 100);
    EXPECT_EQ(registry.Invoke("AdsManagerInfo.ReceiveVideoReward", nlohmann::json::array()),
              "no rewarded video is pending");
}

}  // namespace
