#include "game/bridge/ExActivityListener.h"

#include "engine/core/Log.h"
#include "engine/java/JavaBridgeService.h"
#include "game/bridge/AdsManagerInfo.h"

#include <memory>

void ExActivityListener::sendToOrbel(const std::string& ss) {
    engine::Log::Info("==============" + ss);
    // The queue keeps posting order, so messages are handled in the order they arrived. The
    // bridge is looked up when the message is handled: a later bridge may have replaced it.
    engine::Engine* owner = &engine;
    engine.mainThread.Post([owner, ss] {
        AdsManagerInfo* bridge = AdsManagerInfo::Instance.Get();
        engine::JavaBridgeService::Of(*owner).RecordMessage(ss,
                                                            bridge ? bridge->BridgeNumber() : 0);
        if (bridge)
            bridge->ReceiveJavaMessage(ss);
    });
}

engine::JavaObject ExActivityListener::CreateProxy(engine::Engine& engine) {
    engine::JavaBridgeService& java = engine::JavaBridgeService::Of(engine);
    java.SetMessageMethod(std::string(kMethod));
    auto listener = std::make_shared<ExActivityListener>(engine);
    return java.CreateProxy(
        kInterface, [listener](std::string_view method, const std::vector<std::string>& arguments) {
            // The interface has the one method; anything else is not a message.
            if (method == kMethod && arguments.size() == 1)
                listener->sendToOrbel(arguments[0]);
        });
}
