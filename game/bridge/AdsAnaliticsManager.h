#pragma once
// The ad placement facade: the hero asks it for an interstitial at the start of a run and
// reports every completed level. It holds a list of ad network adapters (BaseAd), asks them
// which have an ad ready and shows one of the ready ones, chosen at random; interstitials are
// further thinned by a process-wide call counter (only the 3rd, 5th, 7th, ... call goes on).
// The game configures no adapter, so the facade shows nothing and only counts. The ads the
// player sees come from the native layer, requested by the menus through AdsManagerInfo; the
// facade never calls the bridge.
//
// The first facade of a process becomes `instance` at its start-of-level set-up and survives
// scene loads; a copy that arrives with a reloaded scene stays idle.

#include "engine/core/Component.h"
#include "game/bridge/BaseAd.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class AdsAnaliticsManager : public engine::Component {
public:
    // The current facade: set by the first facade's start-of-level set-up, never cleared.
    static engine::Ref<AdsAnaliticsManager> instance;

    // Number of ShowInterstitial() calls since the process started (0 at start); scene reloads
    // leave it untouched. The count lives with the engine, which lives as long as the process
    // (a test's engine is a fresh process).
    static int InterstitialCounter();

    // Appends an adapter to the list, in the order they are asked. Scene configuration only:
    // before the facade's start-of-level set-up, so the adapter's Init() is called with the
    // others. Nothing in the game adds one.
    void AddAd(std::shared_ptr<BaseAd> ad);

    void EarlySetUp() override;
    void SetUp() override;

    // Counts the call; on the 3rd, 5th, 7th, ... call of the process shows the interstitial of
    // one ready adapter chosen at random, if any is ready.
    void ShowInterstitial();
    // A completed level, one-based, and its score. Only logs.
    void TrackLevel(int level, int score);
    // Hands `callback` to every adapter and shows the video of one ready adapter chosen at
    // random; with none ready, nothing happens and `callback` never runs.
    void ShowRewarded(std::function<void()> callback);
    bool CanShowRewarded() const;
    // Only logs.
    void TrackPurchase(const std::string& id, const std::string& type, float revenue,
                       const std::string& currency);
    // Slows the game to a hundredth of its speed (not 0, so timed actions still advance).
    void PauseGame();
    void ResumeGame();

private:
    // Calls Init() on every adapter, in list order.
    void InitAds();

    std::vector<std::shared_ptr<BaseAd>> ads;
};
