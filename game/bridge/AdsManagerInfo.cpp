/*
 * Carries ad requests from the game to the Android activity and brings the outcome back as one
 * stored completion action. Set-up obtains the activity object, registers a listener on it and
 * sends the initial command. After that each request stores its action and sends a command number
 * as a string map. Replies enter through ReceiveJavaMessage(), which filters them before
 * ReceiveVideoReward() runs the action. Sending relies on the activity object, so set-up has to
 * come first.
 */
#include "game/bridge/AdsManagerInfo.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/java/JavaBridgeService.h"
#include "engine/script/DebugRegistry.h"
#include "game/bridge/Const.h"
#include "game/bridge/ExActivityListener.h"
#include "game/bridge/NativeMessage.h"

#include <nlohmann/json.hpp>

#include <string>

engine::Ref<AdsManagerInfo> AdsManagerInfo::Instance;

namespace {

// How many bridges the process has made: bridges are numbered from 1.
class BridgeCount : public engine::EngineService {
public:
    explicit BridgeCount(engine::Engine&) {}
    int made = 0;
};

}  // namespace

void AdsManagerInfo::EarlySetUp() {
    engine::Engine& engine = engine::Engine::Current();
    // The count lives with the engine rather than the scene, so numbering continues across scene
    // loads: the first bridge gets 1, the next 2.
    bridgeNumber = ++engine.Service<BridgeCount>().made;
    Instance = this;
    Owner().MarkSurviveSceneLoads();
    RegisterScriptHooks();
    // A closed bridge still becomes the current one and has its script hooks, but never looks up
    // the activity.
    if (!isOpen)
        return;
    engine.StartCoroutine(*this, RequestServer());
    engine::JavaBridgeService& java = engine::JavaBridgeService::Of(engine);
    jc = java.FindClass(java.PlayerClassName());
    jo = java.GetStaticObjectField(jc, "currentActivity");
    // The listener goes in before checkInit() sends the first command, so a reply to it can be
    // delivered.
    java.CallMethod(jo, "setListener", {ExActivityListener::CreateProxy(engine)});
    checkInit();
}

// The hooks look up the current bridge when they run instead of capturing this one, so they follow
// a later bridge.
void AdsManagerInfo::RegisterScriptHooks() {
    engine::DebugRegistry& registry = engine::Engine::Current().Service<engine::DebugRegistry>();
    registry.RegisterCall(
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
    registry.RegisterDumpSection("const", [] { return nlohmann::json(Const::Describe()); });
}

void AdsManagerInfo::FrameUpdate() {
    // Whatever screen or ad is showing: the Back key leaves the game.
    if (engine::Input::BackPressed())
        engine::Engine::Current().Quit();
}

void AdsManagerInfo::checkInit() {
    engine::Log::Info(std::string("==================================checkInit ") +
                      (hasInit ? "True" : "False"));
    if (hasInit)
        return;
    // Set before sending, so a repeated call sends nothing more.
    hasInit = true;
    sendToNative(
        {{"cmd", std::to_string(Const::NATIVE_CMD_INIT_AD)},
         {"exit", std::string(Const::Flags().forceToExit ? Const::FLAG_TRUE : Const::FLAG_FALSE)}});
}

void AdsManagerInfo::sendToNative(const Message& dic) {
    engine::JavaBridgeService::Of(engine::Engine::Current())
        .CallMethod(jo, "receiveOrbelMessage", {NativeMessage::Write(dic)});
}

void AdsManagerInfo::SendAdCommand(int command, std::function<void()> onSuccessful) {
    if (!isOpen)
        return;
    // Stored before the command goes out, so a reply arriving during the send finds its action.
    // Banner commands pass through here too and replace a pending action, even with an empty one.
    onRewardedSuccessful = std::move(onSuccessful);
    sendToNative({{"cmd", std::to_string(command)}});
}

void AdsManagerInfo::PlayAdsVideo(std::function<void()> onSuccessful) {
    SendAdCommand(Const::CMD_SHOW_VIEDO, std::move(onSuccessful));
}

void AdsManagerInfo::AddInsertScreenAds(std::function<void()> onSuccessful) {
    SendAdCommand(Const::CMD_SHOW_INTERSTITIAL, std::move(onSuccessful));
}

void AdsManagerInfo::ShowBanner(std::function<void()> onSuccessful) {
    SendAdCommand(Const::CMD_SHOW_BANNER, std::move(onSuccessful));
}

void AdsManagerInfo::HideBanner(std::function<void()> onSuccessful) {
    SendAdCommand(Const::CMD_HIDE_BANNER, std::move(onSuccessful));
}

void AdsManagerInfo::ReceiveJavaMessage(const std::string& mes) {
    std::optional<NativeMessage::Fields> fields = NativeMessage::Read(mes);
    if (!fields) {
        engine::Log::Info("======================ReceiveJavaMessage erro " + mes);
        return;
    }
    std::optional<int> command = NativeMessage::Command(*fields);
    if (!command)
        return;
    // Both closing commands run whichever action is pending; the reply is not matched to the
    // request that stored it.
    if (*command != Const::CMD_CLOSE_VIEDO && *command != Const::CMD_CLOSE_INTERSTITIAL)
        return;
    auto flag = fields->find(std::string(Const::FLAG));
    // Without a true flag the action stays pending until a later reply runs it or a new request
    // replaces it.
    if (flag == fields->end() || flag->second != Const::FLAG_TRUE)
        return;
    ReceiveVideoReward();
}

void AdsManagerInfo::ReceiveVideoReward() {
    // Cleared before it runs: the action may request the next video.
    std::function<void()> action = std::move(onRewardedSuccessful);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly; a second
    // report then finds nothing to run.
    onRewardedSuccessful = nullptr;
    if (action)
        action();
}
