#pragma once
// A bridge on a fresh engine with the desktop native layer installed, headless: what the game's
// bridge sends, what the layer received and every message handled, read from the engine's
// Java-bridge record.

#include "engine/core/Core.h"
#include "engine/java/JavaBridgeService.h"
#include "engine/platform/DesktopNativeLayer.h"
#include "game/bridge/AdsManagerInfo.h"
#include "tests/support/EngineHarness.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace bridge_testing {

class BridgeFixture {
public:
    explicit BridgeFixture(engine::AdFill fill = engine::AdFill::Never, bool windowed = false) {
        engine::DesktopNativeLayerSettings settings;
        settings.fill = fill;
        settings.windowed = windowed;
        layer = &engine::DesktopNativeLayer::Install(harness.Engine(), settings);
    }

    // A new bridge object; it wakes (the handshake) inside this call, as a scene's bridge does.
    AdsManagerInfo& NewBridge(bool open = true) {
        engine::ConstructionScope scope;
        AdsManagerInfo& bridge =
            engine::SceneObject::Create("AdsManagerInfo").AddComponent<AdsManagerInfo>();
        bridge.isOpen = open;
        return bridge;
    }

    engine::JavaBridgeService& Java() { return engine::JavaBridgeService::Of(harness.Engine()); }
    nlohmann::json Traffic() { return nlohmann::json(Java().Traffic()); }
    // The texts of the "receiveOrbelMessage" calls, in order.
    std::vector<std::string> Sent() {
        std::vector<std::string> out;
        for (const auto& entry : Traffic())
            if (entry.value("call", "") == "receiveOrbelMessage")
                out.push_back(entry["text"]);
        return out;
    }
    // A message from the native layer through proxy `proxy` (0: the latest), handled at the next
    // frame, which this runs.
    void Message(const std::string& text, int proxy = 0) {
        Java().CallProxy("sendToOrbel", text, proxy);
        harness.RunFrames(1);
    }

    testing_support::EngineHarness harness;
    engine::DesktopNativeLayer* layer = nullptr;
};

}  // namespace bridge_testing
