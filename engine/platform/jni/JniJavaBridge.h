#pragma once
// The Java bridge on a real JVM. Classes, fields and methods are reached by name through
// reflection (no JNI signatures to keep in step with the Java side); a proxy is a
// java.lang.reflect.Proxy whose handler, org.ringfall.bridge.NativeInvocationHandler, has a
// native invoke that forwards every call to the C++ handler (Object's toString, hashCode and
// equals are answered for the proxy itself). Java exceptions are logged with their text and
// cleared; nothing is thrown into Java or C++.
//
// The JVM may call a proxy on any of its threads. Any thread may use the bridge: a thread the
// JVM does not know is attached on first use and stays attached.

#include "engine/java/JavaBridge.h"

#include <jni.h>

#include <memory>
#include <string>

namespace engine {

class JniJavaBridge : public JavaBridge {
public:
    // `vm` is the process's JVM; the handler class must be on its class path (Android: in the
    // app). Check Ready(): false (logged) when the handler class or its natives are missing.
    explicit JniJavaBridge(JavaVM* vm);
    ~JniJavaBridge() override;
    JniJavaBridge(const JniJavaBridge&) = delete;
    JniJavaBridge& operator=(const JniJavaBridge&) = delete;

    bool Ready() const;

    JavaObject FindClass(std::string_view className) override;
    JavaObject GetStaticObjectField(const JavaObject& javaClass, std::string_view field) override;
    bool CallMethod(const JavaObject& target, std::string_view method,
                    const JavaArguments& arguments) override;
    JavaObject CreateProxy(std::string_view interfaceName, ProxyHandler handler) override;

    // The JNI object behind a handle this bridge made (a global reference the handle owns);
    // null for an empty handle or another bridge's.
    static jobject Unwrap(const JavaObject& object);
    // A handle owning a new global reference to `object` (null stays empty).
    JavaObject Wrap(JNIEnv* env, jobject object) const;

private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace engine
