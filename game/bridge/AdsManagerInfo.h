#pragma once
// The game's gateway to the app's native layer, which shows the rewarded videos and
// interstitials. Every bridge that wakes becomes `Instance` (the earlier one is not removed)
// and survives scene loads. For each ad request it keeps one pending completion action, the
// one passed with the latest request, and runs it at most once when the native layer reports
// a completed view; a newer request replaces a pending action for good.
//
// What exists so far is the request side of the rewarded video and the interstitial and their
// completion: each request is logged, and the native layer's report of a completed view arrives as
// ReceiveVideoReward() (tests call it; scripted runs through the call
// "AdsManagerInfo.ReceiveVideoReward"). The JSON commands to the native layer, the listener
// and the messages it delivers, the start-up handshake and the server request, the other ad
// commands and the Back key join this class with the native bridge.

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"

#include <functional>

class AdsManagerInfo : public engine::Component {
public:
    // The current bridge; every bridge sets it to itself in its early set-up.
    static engine::Ref<AdsManagerInfo> Instance;

    // While false every ad request is dropped without touching the pending action. Nothing in
    // the game sets it to false.
    bool isOpen = true;
    // The pending completion action: at most one, the one passed with the latest request.
    std::function<void()> onRewardedSuccessful;

    void EarlySetUp() override;

    // Asks the native layer for a rewarded video. `onSuccessful` runs once, on the main thread,
    // after the native layer reports a completed view; a closed bridge drops the request.
    void PlayAdsVideo(std::function<void()> onSuccessful);
    // Asks the native layer for an interstitial. Like every ad request it replaces the pending
    // action (a rewarded video still pending loses its reward); a closed bridge drops it.
    void AddInsertScreenAds(std::function<void()> onSuccessful);
    // Runs the pending action, if any, and clears it. Main thread only.
    void ReceiveVideoReward();
    engine::Coroutine RequestServer();  // the switching-state server request, started by the handshake
};
