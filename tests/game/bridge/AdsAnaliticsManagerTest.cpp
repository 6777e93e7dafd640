// The ad facade in the real scene: the interstitial thinning by the process-wide counter, the
// adapters' initialisation 1 s after the start, rewarded videos through the adapters, the first
// facade surviving scene loads, and the level completion's report.

#include "engine/core/Time.h"
#include "engine/script/DebugRegistry.h"
#include "engine/script/ScriptRunner.h"
#include "engine/store/Prefs.h"
#include "game/bridge/AdsAnaliticsManager.h"
#include "game/data/StoreKeys.h"
#include "game/hero/Player.h"
#include "game/scene/SampleScene.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using testing_support::GameHarness;

// Runs the ad facade inside a test game and checks it through recording adapters. Each test builds
// a fresh GameHarness; apart from the last one, they call Start, which loads the scene, adds
// ProbeAd adapters before the first frame and checks that the frame made the scene's facade the
// shared instance. Requests then go through that instance or the script registry, and the probes'
// records, the log or the process-wide counter show what came of them. Game time advances in
// frames of kDt, 50 to a second.
constexpr double kDt = 0.02;

// An adapter that records what the facade asks of it.
class ProbeAd : public BaseAd {
public:
    bool interstitialReady = true;
    bool videoReady = false;
    std::vector<int> checkedOnCalls;  // the counter's value at each readiness query
    int interstitialsShown = 0;
    int videosShown = 0;
    std::vector<double> initTimes;                     // game time of each Init()
    // Points at a vector the test owns, which must live until Init() has run; null leaves the
    // order unrecorded.
    std::vector<const ProbeAd*>* initOrder = nullptr;  // shared by the adapters of a test

    void Init() override {
        initTimes.push_back(engine::Time::GameTime());
        if (initOrder)
            initOrder->push_back(this);
    }
    bool IsLoadedInterstitial() override {
        // Reading the counter inside the query shows that it was raised before the adapters are
        // asked: the third call is recorded as 3, not 2.
        checkedOnCalls.push_back(AdsAnaliticsManager::InterstitialCounter());
        return interstitialReady;
    }
    bool IsLoadedVideo() override { return videoReady; }
    void Showinterstitial() override { ++interstitialsShown; }
    void ShowVideo() override { ++videosShown; }
};

// The scene's facade, before or after its set-up.
AdsAnaliticsManager& SceneFacade(GameHarness& h) {
    return *h.Object("AdsAnaliticsManager").GetComponent<AdsAnaliticsManager>();
}

// Builds the scene at a level with a carried score (so the hero asks for no interstitial),
// gives the facade `ads` before its set-up, and runs the first frame.
void Start(GameHarness& h, const std::vector<std::shared_ptr<ProbeAd>>& ads) {
    h.StartAtLevel(1);
    // The score has to be stored before the scene loads. With 0 the hero would make a request of
    // its own, the counter would stand at 1, and a test's second call would be the third one
    // counted.
    engine::Prefs::SetInt(StoreKeys::score, 50);
    // The load finishes inside the call, so the facade already exists when the adapters are added,
    // while its set-up waits for the first frame.
    h.Engine().scenes.LoadSceneImmediately(SampleScene::name);
    for (const auto& ad : ads)
        SceneFacade(h).AddAd(ad);
    h.RunFrames(1, kDt);
    ASSERT_EQ(AdsAnaliticsManager::instance.Get(), &SceneFacade(h));
}

TEST(AdsAnaliticsManagerTest, OnlyTheThirdFifthAndSeventhOfSevenCallsReachTheAdapters) {
    GameHarness h;
    auto ad = std::make_shared<ProbeAd>();
    Start(h, {ad});
    // The expected call numbers below equal the counter's values only if it starts from 0, so
    // nothing may be carried over from an earlier test.
    ASSERT_EQ(AdsAnaliticsManager::InterstitialCounter(), 0);
    // Call number -> whether it reaches the adapter check.
    const bool reaches[] = {false, false, true, false, true, false, true};
    // Calls 1 and 2 are only counted; from 3 on, odd values pass and even ones stop. Call 4, for
    // example, raises the counter but asks no adapter.
    for (int call = 1; call <= 7; ++call) {
        const size_t checksBefore = ad->checkedOnCalls.size();
        AdsAnaliticsManager::instance->ShowInterstitial();
        EXPECT_EQ(ad->checkedOnCalls.size() > checksBefore, reaches[call - 1]) << "call " << call;
    }
    EXPECT_EQ(ad->checkedOnCalls, (std::vector<int>{3, 5, 7}));
    EXPECT_EQ(ad->interstitialsShown, 3);
}

TEST(AdsAnaliticsManagerTest, TheFirstFacadeAndItsCounterOutliveASceneReload) {
    GameHarness h;
    auto ad = std::make_shared<ProbeAd>();
    Start(h, {ad});
    AdsAnaliticsManager* first = AdsAnaliticsManager::instance.Get();
    for (int call = 1; call <= 3; ++call)
        first->ShowInterstitial();

    // A restart after a failure reloads the scene; its copy of the facade stays idle.
    h.Engine().scenes.LoadScene(SampleScene::name);
    h.RunFrames(2, kDt);
    EXPECT_EQ(AdsAnaliticsManager::instance.Get(), first);
    EXPECT_EQ(h.Engine().Service<engine::DebugRegistry>().Invoke(
                  "AdsAnaliticsManager.ShowInterstitial", nlohmann::json::array()),
              "")
        << "call 4, through the script call";
    AdsAnaliticsManager::instance->ShowInterstitial();  // call 5
    // Three direct calls, one through the registry and this last one make 5; the reloaded hero
    // adds none because the stored score is still 50.
    EXPECT_EQ(AdsAnaliticsManager::InterstitialCounter(), 5);
    EXPECT_EQ(engine::StateDump(h.Engine())["ads"]["interstitialCounter"], 5);
    EXPECT_EQ(ad->checkedOnCalls, (std::vector<int>{3, 5}));
    int facades = 0;
    for (engine::SceneObject* root : h.Engine().RootObjects())
        facades += root->GetComponent<AdsAnaliticsManager>() != nullptr;
    EXPECT_EQ(facades, 2) << "the surviving first and the reloaded scene's idle copy";
}

TEST(AdsAnaliticsManagerTest, AdaptersAreInitialisedOnceInListOrderOneSecondAfterTheStart) {
    GameHarness h;
    auto a = std::make_shared<ProbeAd>(), b = std::make_shared<ProbeAd>();
    std::vector<const ProbeAd*> order;
    a->initOrder = b->initOrder = &order;
    Start(h, {a, b});
    const double started = h.Engine().time.time;
    // Stops two frames short of the second, at 0.96 s, so that frame rounding can't bring the
    // initialisation into this stretch.
    h.RunFor(1.0 - 2 * kDt, kDt);
    EXPECT_TRUE(a->initTimes.empty() && b->initTimes.empty()) << "not before 1 s";
    h.RunFor(1.0, kDt);
    ASSERT_EQ(a->initTimes.size(), 1u);
    ASSERT_EQ(b->initTimes.size(), 1u);
    // A delayed callback can run only in a frame, so it may come up to one step late; the 1e-6
    // absorbs floating-point error.
    EXPECT_NEAR(a->initTimes[0] - started, 1.0, kDt + 1e-6);
    EXPECT_EQ(a->initTimes[0], b->initTimes[0]) << "both in the same callback";
    EXPECT_EQ(order, (std::vector<const ProbeAd*>{a.get(), b.get()}));
}

TEST(AdsAnaliticsManagerTest, TwoReadyAdaptersShareTheQualifyingCallsAboutEvenly) {
    GameHarness h;
    auto a = std::make_shared<ProbeAd>(), b = std::make_shared<ProbeAd>();
    Start(h, {a, b});
    for (int call = 1; call <= 400; ++call)
        AdsAnaliticsManager::instance->ShowInterstitial();
    // Calls 3, 5, ..., 399: 199 qualifying calls, each showing exactly one adapter.
    EXPECT_EQ(a->interstitialsShown + b->interstitialsShown, 199);
    // The bounds leave room for chance: for an even random choice the mean is 99.5 and the
    // standard deviation about 7, so 70 lies some four deviations below.
    EXPECT_GT(a->interstitialsShown, 70);
    EXPECT_GT(b->interstitialsShown, 70);
}

TEST(AdsAnaliticsManagerTest, OnlyReadyAdaptersAreShownAndTheGamesEmptyListShowsNothing) {
    // The vectors have one entry per adapter, and the length of interstitialReady decides how many
    // adapters are made; the others must match it.
    struct Case {
        const char* what;
        std::vector<bool> interstitialReady;
        std::vector<bool> videoReady;
        std::vector<int> interstitialsShown;  // per adapter, after calls 1..3
        std::vector<int> videosShown;         // per adapter, after one ShowRewarded
        bool canShowRewarded;
    };
    const Case cases[] = {
        {"the game's own list: no adapter", {}, {}, {}, {}, false},
        {"adapters with nothing ready", {false, false}, {false, false}, {0, 0}, {0, 0}, false},
        {"only the second is ready", {false, true}, {false, true}, {0, 1}, {0, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        std::vector<std::shared_ptr<ProbeAd>> ads;
        for (size_t i = 0; i < c.interstitialReady.size(); ++i) {
            ads.push_back(std::make_shared<ProbeAd>());
            ads.back()->interstitialReady = c.interstitialReady[i];
            ads.back()->videoReady = c.videoReady[i];
        }
        Start(h, ads);
        AdsAnaliticsManager& facade = *AdsAnaliticsManager::instance;
        for (int call = 1; call <= 3; ++call)
            facade.ShowInterstitial();
        EXPECT_EQ(AdsAnaliticsManager::InterstitialCounter(), 3) << "every call counts";
        EXPECT_EQ(facade.CanShowRewarded(), c.canShowRewarded);
        int rewards = 0;
        // Asks for a reward even when CanShowRewarded() is false: the action is still handed to
        // every adapter, but no video starts.
        facade.ShowRewarded([&rewards] { ++rewards; });
        for (size_t i = 0; i < ads.size(); ++i) {
            EXPECT_EQ(ads[i]->interstitialsShown, c.interstitialsShown[i]) << "adapter " << i;
            EXPECT_EQ(ads[i]->videosShown, c.videosShown[i]) << "adapter " << i;
            ASSERT_TRUE(ads[i]->rewardedCallback) << "every adapter gets the reward action";
        }
        EXPECT_EQ(rewards, 0) << "the reward waits for an adapter's watched video";
        for (const auto& ad : ads) {
            // Plays the part of an adapter whose video was watched. In the third case the first
            // adapter also holds the action but showed nothing, so it must not fire and one reward
            // results.
            if (ad->videosShown > 0)
                ad->rewardedCallback();
        }
        EXPECT_EQ(rewards, c.canShowRewarded ? 1 : 0);
    }
}

TEST(AdsAnaliticsManagerTest, TheStartLeavesTheProgressStoreAsItWas) {
    GameHarness h;
    engine::Prefs::SetInt(StoreKeys::coins, 250);
    engine::Prefs::SetInt(StoreKeys::best, 900);
    engine::Prefs::SetInt(StoreKeys::sound, 0);
    Start(h, {});
    h.RunFor(1.5, kDt);  // past the adapters' initialisation
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::coins), 250);
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::best), 900);
    // The fallback 1 differs from the stored 0, so a deleted key would fail here instead of
    // passing as 0.
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::sound, 1), 0);
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::level), 1);
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::intro), 1);
}

TEST(AdsAnaliticsManagerTest, ReportsWriteOneLineEach) {
    GameHarness h;
    Start(h, {});
    // Drops what the scene start logged, because the whole log is compared below.
    h.Log().Clear();
    AdsAnaliticsManager::instance->TrackLevel(2, 50);
    AdsAnaliticsManager::instance->TrackPurchase("skin3", "coins", 0.0f, "");
    EXPECT_EQ(h.Log().Lines(),
              (std::vector<std::string>{"Crash in TrackLevel", "Crash in TrackPurchase"}));
}

TEST(AdsAnaliticsManagerTest, LevelCompletionWritesOneTrackLevelLine) {
    GameHarness h;
    Start(h, {});
    h.Log().Clear();
    Player::instance->Finish();
    Player::instance->Finish();  // the end platform touched twice reports once
    EXPECT_EQ(h.Log().Count("Crash in TrackLevel"), 1u);
}

TEST(AdsAnaliticsManagerTest, TheHerosStartOfARunReachesTheFacade) {
    struct Case {
        const char* what;
        int carriedScore;
        int requests;  // interstitial requests counted after the scene start
    };
    const Case cases[] = {
        {"a new run or a restart (score 0) asks once", 0, 1},
        {"a level after a completed one asks nothing", 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        // Start can't be used here, as its score of 50 would silence the very request being
        // counted.
        h.StartAtLevel(3);
        engine::Prefs::SetInt(StoreKeys::score, c.carriedScore);
        h.LoadGame();
        EXPECT_EQ(AdsAnaliticsManager::InterstitialCounter(), c.requests);
    }
}

}  // namespace
