/*
 * Stands between the game and the installed bridge: each operation first needs an implementation,
 * and field reads and method calls also need a non-empty handle. Method calls and handled messages
 * share one traffic log, stamped with the frame number. Proxies are kept in a list whose order
 * gives their numbers, which both the log and CallProxy use.
 */
#include "engine/java/JavaBridgeService.h"

#include "engine/core/Log.h"

namespace engine {

JavaBridgeService::JavaBridgeService(Engine& e) : engine(e) {}

void JavaBridgeService::Install(std::shared_ptr<JavaBridge> bridge) {
    implementation = std::move(bridge);
}

bool JavaBridgeService::Ready(std::string_view operation) const {
    if (implementation)
        return true;
    Log::Warningf("Java bridge: {}: no Java side is installed", operation);
    return false;
}

JavaObject JavaBridgeService::FindClass(std::string_view className) {
    if (!Ready(className))
        return {};
    return implementation->FindClass(className);
}

JavaObject JavaBridgeService::GetStaticObjectField(const JavaObject& javaClass,
                                                   std::string_view field) {
    if (!Ready(field))
        return {};
    if (!javaClass) {
        Log::Warningf("Java bridge: static field {} of no class", field);
        return {};
    }
    return implementation->GetStaticObjectField(javaClass, field);
}

bool JavaBridgeService::CallMethod(const JavaObject& target, std::string_view method,
                                   const JavaArguments& arguments) {
    if (!Ready(method))
        return false;
    // Calls refused here or by Ready never enter the traffic log.
    if (!target) {
        Log::Warningf("Java bridge: {} called on no object", method);
        return false;
    }
    nlohmann::ordered_json entry = nlohmann::ordered_json::object();
    entry["frame"] = engine.time.frameCount;
    entry["call"] = std::string(method);
    for (const JavaArgument& argument : arguments) {
        if (const std::string* text = std::get_if<std::string>(&argument)) {
            entry["text"] = *text;
        } else if (int n = ProxyNumber(std::get<JavaObject>(argument))) {
            entry["proxy"] = n;
        } else {
            entry["object"] = static_cast<bool>(std::get<JavaObject>(argument));
        }
    }
    // Logged before the call is made, so a failing call is recorded too, and a message recorded
    // during the call comes after it.
    traffic.push_back(std::move(entry));
    return implementation->CallMethod(target, method, arguments);
}

JavaObject JavaBridgeService::CreateProxy(std::string_view interfaceName,
                                          JavaBridge::ProxyHandler handler) {
    if (!Ready(interfaceName))
        return {};
    // The handler is passed as a copy because the service keeps its own for CallProxy.
    JavaObject proxy = implementation->CreateProxy(interfaceName, handler);
    // A failed creation takes no number, so the next proxy that succeeds gets it.
    if (proxy)
        proxies.push_back({proxy, std::move(handler)});
    return proxy;
}

int JavaBridgeService::ProxyNumber(const JavaObject& object) const {
    if (!object)
        return 0;
    for (size_t i = 0; i < proxies.size(); ++i) {
        // Handles match when they share one reference: a copy of the proxy's handle is recognised,
        // a separately made handle is not.
        if (proxies[i].object == object)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

bool JavaBridgeService::CallProxy(std::string_view method, const std::string& text,
                                  int proxyNumber) {
    // With three proxies, 0 selects number 3 at index 2, and 4 is refused. With none, 0 stays 0
    // and is refused as well.
    const int n = proxyNumber == 0 ? ProxyCount() : proxyNumber;
    if (n < 1 || n > ProxyCount()) {
        Log::Warningf("Java bridge: no proxy {} to call {} on (there are {})", n, method,
                      ProxyCount());
        return false;
    }
    // Runs the stored handler directly on the calling thread, without going through the
    // implementation.
    proxies[static_cast<size_t>(n) - 1].handler(method, {text});
    return true;
}

void JavaBridgeService::RecordMessage(const std::string& text, int bridgeNumber) {
    nlohmann::ordered_json entry = nlohmann::ordered_json::object();
    entry["frame"] = engine.time.frameCount;
    entry["message"] = text;
    entry["bridge"] = bridgeNumber;
    traffic.push_back(std::move(entry));
}

}  // namespace engine
