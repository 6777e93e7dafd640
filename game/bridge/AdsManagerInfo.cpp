#include "game/bridge/AdsManagerInfo.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/script/DebugRegistry.h"

engine::Ref<AdsManagerInfo> AdsManagerInfo::Instance;

void AdsManagerInfo::EarlySetUp() {
    Instance = this;
    Owner().MarkSurviveSceneLoads();
    engine::Engine::Current().Service<engine::DebugRegistry>().RegisterCall(
        "AdsManagerInfo.ReceiveVideoReward",
        "completes the pending rewarded video, as the native layer's report of a watched video",
        [](const nlohmann::json&) -> std::string {
            AdsManagerInfo* bridge = Instance.Get();
            if (!bridge)
                return "no bridge";
            if (!bridge->onRewardedSuccessful)
                return "no rewarded video is pending";
            bridge->ReceiveVideoReward();
            return {};
        });
}

void AdsManagerInfo::PlayAdsVideo(std::function<void()> onSuccessful) {
    if (!isOpen)
        return;
    onRewardedSuccessful = std::move(onSuccessful);
    engine::Log::Info("AdsManagerInfo: rewarded video requested; waiting for a completed view");
}

void AdsManagerInfo::AddInsertScreenAds(std::function<void()> onSuccessful) {
    if (!isOpen)
        return;
    onRewardedSuccessful = std::move(onSuccessful);
    engine::Log::Info("AdsManagerInfo: interstitial requested");
}

void AdsManagerInfo::ReceiveVideoReward() {
    // Cleared before it runs: the action may request the next video.
    std::function<void()> action = std::move(onRewardedSuccessful);
    onRewardedSuccessful = nullptr;
    if (action)
        action();
}
