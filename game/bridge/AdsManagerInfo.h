#pragma once
// The game's gateway to the app's native layer, which shows the rewarded videos and
// interstitials. Every bridge that wakes becomes `Instance` (the earlier one is not removed),
// survives scene loads and runs its own start-up handshake: the switching-state server request,
// the activity looked up through the engine's Java player class, a new listener proxy handed to
// the activity ("setListener"), and the init command. Commands go out as compact JSON texts
// through the activity's "receiveOrbelMessage"; the native layer's messages come back through
// the listener (ExActivityListener) and are handled on the main thread, by whichever bridge is
// `Instance` then.
//
// For each ad request the bridge keeps one pending completion action, the one passed with the
// latest request, and runs it at most once when the native layer reports a completed view
// (a report 8 or 9 with flag "1"); a newer request replaces a pending action for good.
// Scripted runs complete it with the call "AdsManagerInfo.ReceiveVideoReward" or a "native"
// message. The Back key quits the application at once.

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/java/JavaObject.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class AdsManagerInfo : public engine::Component {
public:
    // The current bridge; every bridge sets it to itself in its early set-up.
    static engine::Ref<AdsManagerInfo> Instance;

    // A message to the native layer: members in the order they are written.
    using Message = std::vector<std::pair<std::string, std::string>>;

    // The engine's Java player class, and the activity read from its static "currentActivity":
    // the target of every outgoing message. Set by the handshake; empty when not found.
    engine::JavaObject jc;
    engine::JavaObject jo;
    // This bridge has sent its init command.
    bool hasInit = false;
    // While false the bridge stays closed: no server request, no listener, no init command, and
    // every ad command is dropped without touching the pending action. Nothing in the game sets
    // it to false.
    bool isOpen = true;
    // The pending completion action: at most one, the one passed with the latest ad command.
    std::function<void()> onRewardedSuccessful;

    void EarlySetUp() override;
    // The Back key check.
    void FrameUpdate() override;

    // Ad commands 6, 7, 10 and 11. Each replaces the pending action with `onSuccessful` (an empty
    // one clears it) and sends the command; a closed bridge drops it and leaves the pending
    // action as it was. The action runs on the main thread after a report of success.
    void PlayAdsVideo(std::function<void()> onSuccessful);
    void AddInsertScreenAds(std::function<void()> onSuccessful);
    void ShowBanner(std::function<void()> onSuccessful);
    void HideBanner(std::function<void()> onSuccessful);

    // Logs "==================================checkInit True|False"; sends the init command
    // ("cmd" 2, "exit" from Const's forceToExit) once per bridge.
    void checkInit();
    // Writes `dic` as one compact JSON object, members in order, and hands it to the activity.
    void sendToNative(const Message& dic);
    // One message of the native layer: a flat JSON object of strings. A report 8 or 9 with
    // "flag" "1" runs the pending action and clears it; text that is no such object is logged
    // with "======================ReceiveJavaMessage erro "; anything else is ignored. Main
    // thread only.
    void ReceiveJavaMessage(const std::string& mes);
    // Runs the pending action, if any, and clears it. Main thread only.
    void ReceiveVideoReward();

    engine::Coroutine RequestServer();  // the switching-state server request, started by the handshake

    // This bridge's place among the bridges of the process, from 1 in creation order (0 before
    // its early set-up); the "native" dump names the bridge that handled a message by it.
    int BridgeNumber() const { return bridgeNumber; }

private:
    void SendAdCommand(int command, std::function<void()> onSuccessful);
    void RegisterScriptHooks();

    int bridgeNumber = 0;
};
