#pragma once
// Base of every ad network adapter the ad facade (AdsAnaliticsManager) can hold. The base
// reports nothing ready and shows nothing; an adapter answers the two readiness queries, shows
// its ad, and runs `rewardedCallback` after a watched video. The game ships no adapter.

#include <functional>

class BaseAd {
public:
    virtual ~BaseAd() = default;

    // The reward action handed over by the facade's latest ShowRewarded; an adapter runs it
    // when its video has been watched. May be empty.
    std::function<void()> rewardedCallback;

    // Called once, 1 s of game time after the facade started.
    virtual void Init() {}
    virtual bool IsLoadedInterstitial() { return false; }
    virtual bool IsLoadedVideo() { return false; }
    virtual void Showinterstitial() {}
    virtual void ShowVideo() {}
};
