#pragma once
// The operations of the platform's Java bridge, the one way the game reaches the app's native
// layer. Implementations: the desktop native layer (an in-process stand-in) and JNI on a real
// JVM. Every operation may fail (no such class, field or method, a Java exception): it then
// logs one line naming what failed and answers empty or false; nothing throws.
//
// Main thread only, except the proxy handlers, which the Java side may call on any thread.

#include "engine/java/JavaObject.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class JavaBridge {
public:
    virtual ~JavaBridge() = default;

    // A class by its dotted name ("org.example.Player").
    virtual JavaObject FindClass(std::string_view className) = 0;
    // The value of a static object field of `javaClass`; empty when null or missing.
    virtual JavaObject GetStaticObjectField(const JavaObject& javaClass,
                                            std::string_view field) = 0;
    // Calls the public method `method` of `target` that takes these arguments; its result is not
    // used. False when the call could not be made or threw.
    virtual bool CallMethod(const JavaObject& target, std::string_view method,
                            const JavaArguments& arguments) = 0;

    // Called for every call of a proxy's interface methods: the method's name and its arguments
    // as text (a null string as empty text). Runs on whatever thread the Java side calls from.
    using ProxyHandler =
        std::function<void(std::string_view method, const std::vector<std::string>& arguments)>;
    // An object implementing the Java interface `interfaceName` (dotted) whose methods forward to
    // `handler`. The handler lives as long as the proxy may be called: until the bridge ends.
    virtual JavaObject CreateProxy(std::string_view interfaceName, ProxyHandler handler) = 0;
};

}  // namespace engine
