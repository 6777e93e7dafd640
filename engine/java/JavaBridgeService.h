#pragma once
// The engine's Java bridge: the implementation the program installed (the desktop native layer,
// JNI on Android), the name of the engine's Java player class (whose static "currentActivity"
// is the app's activity), and the record of every call to the Java side and every message
// handled from it, which state dumps show as their "native" section.
//
// Game code reaches the Java side only through this service, so it never sees JNI or SDL.
// Without an installed implementation every operation logs one line and answers empty.
// Main thread only; the proxies' handlers are the one part the Java side calls from elsewhere.

#include "engine/core/Engine.h"
#include "engine/java/JavaBridge.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class JavaBridgeService : public EngineService {
public:
    // A neutral name of our own; a build for a real app sets the name its player class has.
    static constexpr std::string_view kDefaultPlayerClass = "org.ringfall.app.GamePlayer";

    explicit JavaBridgeService(Engine& engine);

    static JavaBridgeService& Of(Engine& engine) { return engine.Service<JavaBridgeService>(); }

    void Install(std::shared_ptr<JavaBridge> implementation);
    JavaBridge* Implementation() const { return implementation.get(); }

    const std::string& PlayerClassName() const { return playerClassName; }
    void SetPlayerClassName(std::string name) { playerClassName = std::move(name); }

    // The bridge's operations (JavaBridge), each recorded when it reaches the implementation.
    JavaObject FindClass(std::string_view className);
    JavaObject GetStaticObjectField(const JavaObject& javaClass, std::string_view field);
    bool CallMethod(const JavaObject& target, std::string_view method,
                    const JavaArguments& arguments);
    // Proxies are numbered from 1 in creation order.
    JavaObject CreateProxy(std::string_view interfaceName, JavaBridge::ProxyHandler handler);
    // 0 for an object that is not one of this service's proxies.
    int ProxyNumber(const JavaObject& object) const;
    int ProxyCount() const { return static_cast<int>(proxies.size()); }

    // The proxy method through which the Java side hands the game a message (the game's
    // listener interface names it); what scripted messages are delivered through.
    const std::string& MessageMethod() const { return messageMethod; }
    void SetMessageMethod(std::string method) { messageMethod = std::move(method); }

    // Calls `method` of proxy `proxyNumber` (0: the latest proxy) with one text argument, as the
    // Java side would: how scripted runs and tests inject the native layer's messages. False
    // (logged) when there is no such proxy.
    bool CallProxy(std::string_view method, const std::string& text, int proxyNumber = 0);

    // A message from the Java side that the game handled, with the number of the game's bridge
    // that handled it; recorded by the game on the main thread.
    void RecordMessage(const std::string& text, int bridgeNumber);
    // Every recorded call and message in order: {"frame", "call", then "text" or "proxy" per
    // argument} and {"frame", "message", "bridge"}.
    const nlohmann::ordered_json& Traffic() const { return traffic; }

private:
    struct Proxy {
        JavaObject object;
        JavaBridge::ProxyHandler handler;
    };
    bool Ready(std::string_view operation) const;

    Engine& engine;
    std::shared_ptr<JavaBridge> implementation;
    std::string playerClassName{kDefaultPlayerClass};
    std::string messageMethod;
    std::vector<Proxy> proxies;
    nlohmann::ordered_json traffic = nlohmann::ordered_json::array();
};

}  // namespace engine
