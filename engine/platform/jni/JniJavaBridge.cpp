/*
 * Lets C++ look up Java classes, read static fields, call methods and implement Java interfaces,
 * all through JNI and Java reflection. Each operation fetches the calling thread's environment,
 * opens a local frame, turns any Java exception into a log line and a failed result, and hands
 * objects out as global references owned by their handles. Calls in the other direction enter at
 * the registered native invoke, which finds the C++ handler by number in a registry shared by the
 * whole process. That registry is locked, since such calls can arrive on any JVM thread.
 */
#include "engine/platform/jni/JniJavaBridge.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

// Written with slashes, as JNI's FindClass expects. The Java class must keep this name, a long
// field `handle`, a constructor taking one long and a native `invoke`: all four are looked up by
// name at run time, so a rename on the Java side still builds and fails only here.
constexpr const char* kHandlerClass = "org/ringfall/bridge/NativeInvocationHandler";

// This thread's environment; a thread the JVM does not know is attached and stays so.
JNIEnv* EnvOf(JavaVM* vm) {
    JNIEnv* env = nullptr;
    const jint got = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (got == JNI_OK)
        return env;
    // Only a detached thread is attached. Any other result, such as an unsupported JNI version,
    // falls through to the error and null, which callers must check.
    if (got == JNI_EDETACHED &&
        vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK)
        return env;
    Log::Error("Java bridge: this thread cannot reach the JVM");
    return nullptr;
}

// Owns one global reference and deletes it with the last handle. It stores the JavaVM rather than
// a JNIEnv because an environment is valid only on its own thread, and the last handle may be
// dropped on a different one.
class JniReference : public JavaReference {
public:
    JniReference(JavaVM* v, jobject g) : vm(v), global(g) {}
    ~JniReference() override {
        if (JNIEnv* env = EnvOf(vm))
            env->DeleteGlobalRef(global);
    }
    JavaVM* vm;
    jobject global;
};

// Local references of one operation, released together on every way out.
class LocalFrame {
public:
    // The capacity is what the JVM is asked to guarantee, not a hard limit. Every local reference
    // made after this point dies with the frame, so a result that must outlive it has to become a
    // global reference first, as Wrap does.
    explicit LocalFrame(JNIEnv* e, jint capacity = 32) : env(e) { env->PushLocalFrame(capacity); }
    ~LocalFrame() { env->PopLocalFrame(nullptr); }
    // A copy would pop a second time and release a frame that belongs to a caller.
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    JNIEnv* env;
};

// The handlers of every proxy, by the handle their NativeInvocationHandler carries. Shared by the
// bridges of the process (the JVM's threads reach it through the native invoke).
struct HandlerRegistry {
    std::mutex mutex;
    std::unordered_map<jlong, std::shared_ptr<const JavaBridge::ProxyHandler>> handlers;
    // Numbers only go up and are not reused, so a Java proxy that outlives its bridge can never
    // reach a handler registered later. 0 is never given out.
    jlong next = 1;
};

// Built on first use; C++ makes that initialisation safe when several threads arrive together.
HandlerRegistry& Handlers() {
    static HandlerRegistry registry;
    return registry;
}

// Looks the method up afresh on each call. Instance and static methods need different JNI lookups,
// hence `isStatic`. When the class or method is missing the result is null with a Java exception
// pending. The local class reference is left to the caller's frame, or to the return into Java for
// NativeInvoke.
jmethodID Method(JNIEnv* env, const char* cls, const char* name, const char* signature,
                 bool isStatic = false) {
    jclass c = env->FindClass(cls);
    if (!c)
        return nullptr;
    return isStatic ? env->GetStaticMethodID(c, name, signature)
                    : env->GetMethodID(c, name, signature);
}

// Text of a Java string as UTF-8 (JNI's own "modified UTF-8" differs for NUL and characters
// outside the basic plane); a null string is empty text.
std::string FromJava(JNIEnv* env, jobject text) {
    if (!text)
        return {};
    LocalFrame frame(env);
    // String.getBytes gives standard UTF-8: a character outside the basic plane takes four bytes,
    // where JNI's own form takes six.
    jbyteArray bytes = static_cast<jbyteArray>(env->CallObjectMethod(
        text, Method(env, "java/lang/String", "getBytes", "(Ljava/lang/String;)[B"),
        env->NewStringUTF("UTF-8")));
    // A failed conversion also reads as empty text, and its exception is cleared here, so callers
    // cannot tell it from a string that really is empty.
    if (!bytes || env->ExceptionCheck()) {
        env->ExceptionClear();
        return {};
    }
    // The length is in bytes, not characters: "é" gives 2.
    std::string out(static_cast<size_t>(env->GetArrayLength(bytes)), '\0');
    env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(out.size()),
                            reinterpret_cast<jbyte*>(out.data()));
    return out;
}

// A new local Java string holding UTF-8 `text` (invalid bytes become replacement characters).
jobject ToJava(JNIEnv* env, const std::string& text) {
    jbyteArray bytes = env->NewByteArray(static_cast<jsize>(text.size()));
    env->SetByteArrayRegion(bytes, 0, static_cast<jsize>(text.size()),
                            reinterpret_cast<const jbyte*>(text.data()));
    jclass string = env->FindClass("java/lang/String");
    jobject out =
        env->NewObject(string, env->GetMethodID(string, "<init>", "([BLjava/lang/String;)V"), bytes,
                       env->NewStringUTF("UTF-8"));
    // Released at once because CallMethod converts its arguments in a loop, and these would
    // otherwise pile up until its frame ends.
    env->DeleteLocalRef(bytes);
    env->DeleteLocalRef(string);
    return out;
}

std::string TextOf(JNIEnv* env, jobject object) {
    return FromJava(env, env->CallObjectMethod(object, Method(env, "java/lang/Object", "toString",
                                                              "()Ljava/lang/String;")));
}

// True, after logging and clearing it, when a Java exception is pending. The cause of an
// exception thrown inside a reflective call is what is reported.
bool Failed(JNIEnv* env, std::string_view what) {
    if (!env->ExceptionCheck())
        return false;
    LocalFrame frame(env);
    jthrowable thrown = env->ExceptionOccurred();
    // Cleared before anything else is looked up, since most JNI calls are not allowed while an
    // exception is pending.
    env->ExceptionClear();
    jclass wrapper = env->FindClass("java/lang/reflect/InvocationTargetException");
    // Method.invoke wraps whatever the called method threw, and the wrapper's own text does not
    // say what went wrong. If there is no cause, the wrapper itself is reported.
    if (wrapper && env->IsInstanceOf(thrown, wrapper)) {
        jobject cause = env->CallObjectMethod(
            thrown, Method(env, "java/lang/Throwable", "getCause", "()Ljava/lang/Throwable;"));
        if (cause)
            thrown = static_cast<jthrowable>(cause);
    }
    const std::string text = TextOf(env, thrown);
    // The exception's own toString may throw too; that second exception must not stay pending for
    // the caller.
    env->ExceptionClear();
    Log::Warningf("Java bridge: {}: {}", what, text);
    return true;
}

// Turns the dotted form "java.lang.String" into "java/lang/String" for FindClass. A nested class
// keeps its `$`, as in "a.Outer$Inner".
std::string Slashed(std::string_view dotted) {
    std::string out(dotted);
    std::replace(out.begin(), out.end(), '.', '/');
    return out;
}

// The native invoke of NativeInvocationHandler: Object's own methods are answered for the proxy;
// every other call goes to the registered handler with its arguments as text.
jobject JNICALL NativeInvoke(JNIEnv* env, jobject self, jobject proxy, jobject method,
                             jobjectArray args) {
    const std::string name =
        FromJava(env, env->CallObjectMethod(method, Method(env, "java/lang/reflect/Method",
                                                           "getName", "()Ljava/lang/String;")));
    // Proxy passes null, not an empty array, for a method without parameters.
    const jsize count = args ? env->GetArrayLength(args) : 0;
    jobject declaring = env->CallObjectMethod(
        method,
        Method(env, "java/lang/reflect/Method", "getDeclaringClass", "()Ljava/lang/Class;"));
    jclass object = env->FindClass("java/lang/Object");
    // Proxy also routes equals, hashCode and toString here. They need real answers: a null result
    // for hashCode would throw as soon as Java put the proxy in a hash map.
    if (env->IsSameObject(declaring, object)) {
        if (name == "equals" && count == 1) {
            // Equality is identity, which matches the identity hash code returned below.
            const jboolean same = env->IsSameObject(proxy, env->GetObjectArrayElement(args, 0));
            // The invoke method returns an Object, so primitive results have to be boxed.
            return env->CallStaticObjectMethod(
                env->FindClass("java/lang/Boolean"),
                Method(env, "java/lang/Boolean", "valueOf", "(Z)Ljava/lang/Boolean;", true), same);
        }
        if (name == "hashCode") {
            const jint hash = env->CallStaticIntMethod(
                env->FindClass("java/lang/System"),
                Method(env, "java/lang/System", "identityHashCode", "(Ljava/lang/Object;)I", true),
                proxy);
            return env->CallStaticObjectMethod(
                env->FindClass("java/lang/Integer"),
                Method(env, "java/lang/Integer", "valueOf", "(I)Ljava/lang/Integer;", true), hash);
        }
        // Of Object's methods Proxy forwards just three, so what is left here is toString.
        return ToJava(env, "native proxy");
    }

    jclass handlerClass = env->GetObjectClass(self);
    const jlong handle = env->GetLongField(self, env->GetFieldID(handlerClass, "handle", "J"));
    std::shared_ptr<const JavaBridge::ProxyHandler> handler;
    {
        HandlerRegistry& registry = Handlers();
        // The lock covers the lookup alone. The copied shared_ptr keeps the handler alive if its
        // bridge ends during the call, and running it unlocked lets a handler create proxies
        // itself without deadlock.
        std::lock_guard lock(registry.mutex);
        auto it = registry.handlers.find(handle);
        if (it != registry.handlers.end())
            handler = it->second;
    }
    if (!handler)
        return nullptr;  // its bridge has ended
    std::vector<std::string> texts;
    jclass string = env->FindClass("java/lang/String");
    for (jsize i = 0; i < count; ++i) {
        jobject arg = env->GetObjectArrayElement(args, i);
        // Handlers see text only: a boxed Integer 5 arrives as "5", and null arrives as "", the
        // same as an empty string.
        texts.push_back(!arg                             ? std::string()
                        : env->IsInstanceOf(arg, string) ? FromJava(env, arg)
                                                         : TextOf(env, arg));
        env->DeleteLocalRef(arg);
    }
    // Nothing may unwind into the JVM.
    try {
        (*handler)(name, texts);
    } catch (const std::exception& e) {
        Log::Errorf("Java bridge: the handler of {} failed: {}", name, e.what());
    } catch (...) {
        Log::Errorf("Java bridge: the handler of {} failed", name);
    }
    // Java always gets null back, which suits void methods and object results. For a primitive
    // return type Proxy would throw a NullPointerException in the caller.
    return nullptr;
}

// Whether the reflected `candidate` is named `name` and its parameters take `args`.
bool Fits(JNIEnv* env, jobject candidate, std::string_view name, jobjectArray args, jsize count) {
    // One frame per candidate, so scanning a class with hundreds of methods does not use up the
    // caller's local references.
    LocalFrame frame(env);
    if (FromJava(env,
                 env->CallObjectMethod(candidate, Method(env, "java/lang/reflect/Method", "getName",
                                                         "()Ljava/lang/String;"))) != name)
        return false;
    jobjectArray types = static_cast<jobjectArray>(env->CallObjectMethod(
        candidate,
        Method(env, "java/lang/reflect/Method", "getParameterTypes", "()[Ljava/lang/Class;")));
    if (!types || env->GetArrayLength(types) != count)
        return false;
    const jmethodID isInstance =
        Method(env, "java/lang/Class", "isInstance", "(Ljava/lang/Object;)Z");
    const jmethodID isPrimitive = Method(env, "java/lang/Class", "isPrimitive", "()Z");
    for (jsize i = 0; i < count; ++i) {
        jobject type = env->GetObjectArrayElement(types, i);
        jobject arg = env->GetObjectArrayElement(args, i);
        // A null argument fits any type except a primitive. Class.isInstance is false for every
        // primitive type, so a method taking an int is never matched, while one taking Object
        // accepts both text and objects.
        const bool fits = arg ? env->CallBooleanMethod(type, isInstance, arg)
                              : !env->CallBooleanMethod(type, isPrimitive);
        env->DeleteLocalRef(type);
        env->DeleteLocalRef(arg);
        if (!fits)
            return false;
    }
    return true;
}

}  // namespace

// A non-null `handlerClass` doubles as the ready flag: the constructor sets it last, after the
// class was found and its native registered.
struct JniJavaBridge::State {
    JavaVM* vm = nullptr;
    jclass handlerClass = nullptr;  // global
    std::vector<jlong> handles;     // of this bridge's proxies
};

JniJavaBridge::JniJavaBridge(JavaVM* vm) : state(std::make_unique<State>()) {
    state->vm = vm;
    JNIEnv* env = EnvOf(vm);
    if (!env)
        return;
    LocalFrame frame(env);
    jclass handler = env->FindClass(kHandlerClass);
    if (Failed(env, "the proxy handler class org.ringfall.bridge.NativeInvocationHandler") ||
        !handler)
        return;
    // The signature must match the Java declaration of invoke exactly, or registration fails.
    static const JNINativeMethod natives[] = {
        {const_cast<char*>("invoke"),
         const_cast<char*>(
             "(Ljava/lang/Object;Ljava/lang/reflect/Method;[Ljava/lang/Object;)Ljava/lang/Object;"),
         reinterpret_cast<void*>(&NativeInvoke)}};
    if (env->RegisterNatives(handler, natives, 1) != JNI_OK || Failed(env, "registering invoke"))
        return;
    // The local reference ends with the frame. The global one also keeps the class loaded, and
    // with it the registered native.
    state->handlerClass = static_cast<jclass>(env->NewGlobalRef(handler));
}

// Java may still hold proxies at this point; once their handlers are erased, calls on them return
// null. A call already running has its own copy of the handler and can finish after the bridge is
// gone, so a handler must not rely on the bridge being alive.
JniJavaBridge::~JniJavaBridge() {
    {
        HandlerRegistry& registry = Handlers();
        std::lock_guard lock(registry.mutex);
        for (jlong handle : state->handles)
            registry.handlers.erase(handle);
    }
    if (state->handlerClass) {
        if (JNIEnv* env = EnvOf(state->vm))
            env->DeleteGlobalRef(state->handlerClass);
    }
}

bool JniJavaBridge::Ready() const {
    return state->handlerClass != nullptr;
}

// The reference is borrowed: callers must not delete it, and must keep `object` alive while they
// use it.
jobject JniJavaBridge::Unwrap(const JavaObject& object) {
    const JniReference* ref = object.As<JniReference>();
    return ref ? ref->global : nullptr;
}

// Called inside the operations' local frames: the global reference is made before the frame pops,
// so the returned handle stays valid.
JavaObject JniJavaBridge::Wrap(JNIEnv* env, jobject object) const {
    if (!object)
        return {};
    return JavaObject(std::make_shared<JniReference>(state->vm, env->NewGlobalRef(object)));
}

JavaObject JniJavaBridge::FindClass(std::string_view className) {
    JNIEnv* env = EnvOf(state->vm);
    if (!env)
        return {};
    LocalFrame frame(env);
    jclass found = env->FindClass(Slashed(className).c_str());
    if (Failed(env, "class " + std::string(className)) || !found)
        return {};
    return Wrap(env, found);
}

// Class.getField sees public fields only, inherited ones included. A primitive value comes back
// boxed. An empty result means either a failure or a field that holds null; only a failure is
// logged.
JavaObject JniJavaBridge::GetStaticObjectField(const JavaObject& javaClass,
                                               std::string_view field) {
    JNIEnv* env = EnvOf(state->vm);
    jobject cls = Unwrap(javaClass);
    if (!env || !cls)
        return {};
    LocalFrame frame(env);
    const std::string what = "static field " + std::string(field);
    jobject reflected = env->CallObjectMethod(
        cls,
        Method(env, "java/lang/Class", "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;"),
        ToJava(env, std::string(field)));
    if (Failed(env, what) || !reflected)
        return {};
    // The null receiver is right for a static field; naming an instance field makes Java throw,
    // which is logged and gives an empty handle.
    jobject value = env->CallObjectMethod(
        reflected,
        Method(env, "java/lang/reflect/Field", "get", "(Ljava/lang/Object;)Ljava/lang/Object;"),
        nullptr);
    if (Failed(env, what))
        return {};
    return Wrap(env, value);
}

// True means the method ran without throwing; its return value is dropped. Methods are taken from
// the target's runtime class, so a handle from FindClass offers the methods of java.lang.Class,
// not the static methods of the class it names.
bool JniJavaBridge::CallMethod(const JavaObject& target, std::string_view method,
                               const JavaArguments& arguments) {
    JNIEnv* env = EnvOf(state->vm);
    jobject object = Unwrap(target);
    if (!env || !object)
        return false;
    LocalFrame frame(env, 64);
    const std::string what = "method " + std::string(method);
    const jsize count = static_cast<jsize>(arguments.size());
    jobjectArray args = env->NewObjectArray(count, env->FindClass("java/lang/Object"), nullptr);
    for (jsize i = 0; i < count; ++i) {
        const JavaArgument& a = arguments[static_cast<size_t>(i)];
        // An empty JavaObject unwraps to null and is passed to Java as null.
        jobject value = std::holds_alternative<std::string>(a)
                            ? ToJava(env, std::get<std::string>(a))
                            : Unwrap(std::get<JavaObject>(a));
        env->SetObjectArrayElement(args, i, value);
    }
    // The first public method of that name whose parameters take these arguments.
    jobject cls = env->CallObjectMethod(
        object, Method(env, "java/lang/Object", "getClass", "()Ljava/lang/Class;"));
    // Inherited public methods are included, but Java promises no order. If both f(String) and
    // f(Object) exist, a text argument fits either, and whichever is listed first is called.
    jobjectArray methods = static_cast<jobjectArray>(env->CallObjectMethod(
        cls, Method(env, "java/lang/Class", "getMethods", "()[Ljava/lang/reflect/Method;")));
    if (Failed(env, what) || !methods)
        return false;
    jobject chosen = nullptr;
    for (jsize m = 0, n = env->GetArrayLength(methods); m < n && !chosen; ++m) {
        jobject candidate = env->GetObjectArrayElement(methods, m);
        if (Fits(env, candidate, method, args, count))
            chosen = candidate;
        else
            env->DeleteLocalRef(candidate);
    }
    // Lookups inside the scan may have left an exception pending; it must be cleared before the
    // warning below calls toString.
    if (Failed(env, what))
        return false;
    if (!chosen) {
        Log::Warningf("Java bridge: {} has no public method {} taking {} such argument(s)",
                      TextOf(env, cls), method, count);
        return false;
    }
    env->CallObjectMethod(chosen,
                          Method(env, "java/lang/reflect/Method", "invoke",
                                 "(Ljava/lang/Object;[Ljava/lang/Object;)Ljava/lang/Object;"),
                          object, args);
    return !Failed(env, what);
}

// The handler is registered before the Java objects exist, so the number is already valid when the
// proxy can first be called. It then stays registered until the bridge is destroyed, even if the
// returned handle is dropped sooner.
JavaObject JniJavaBridge::CreateProxy(std::string_view interfaceName, ProxyHandler handler) {
    JNIEnv* env = EnvOf(state->vm);
    if (!env || !state->handlerClass)
        return {};
    LocalFrame frame(env);
    const std::string what = "proxy of " + std::string(interfaceName);
    jclass iface = env->FindClass(Slashed(interfaceName).c_str());
    if (Failed(env, what) || !iface)
        return {};
    jlong handle = 0;
    {
        HandlerRegistry& registry = Handlers();
        std::lock_guard lock(registry.mutex);
        handle = registry.next++;
        registry.handlers[handle] = std::make_shared<const ProxyHandler>(std::move(handler));
    }
    state->handles.push_back(handle);
    jobject invocation = env->NewObject(
        state->handlerClass, env->GetMethodID(state->handlerClass, "<init>", "(J)V"), handle);
    // The proxy class is defined in the interface's own loader, where the interface is certain to
    // be visible.
    jobject loader = env->CallObjectMethod(
        iface, Method(env, "java/lang/Class", "getClassLoader", "()Ljava/lang/ClassLoader;"));
    jobjectArray interfaces = env->NewObjectArray(1, env->FindClass("java/lang/Class"), iface);
    jobject proxy =
        env->CallStaticObjectMethod(env->FindClass("java/lang/reflect/Proxy"),
                                    Method(env, "java/lang/reflect/Proxy", "newProxyInstance",
                                           "(Ljava/lang/ClassLoader;[Ljava/lang/Class;Ljava/lang/"
                                           "reflect/InvocationHandler;)Ljava/lang/Object;",
                                           true),
                                    loader, interfaces, invocation);
    // Takes the registration back. The number stays in `handles`, where the destructor's erase
    // finds nothing and does no harm.
    if (Failed(env, what) || !proxy) {
        HandlerRegistry& registry = Handlers();
        std::lock_guard lock(registry.mutex);
        registry.handlers.erase(handle);
        return {};
    }
    return Wrap(env, proxy);
}

}  // namespace engine
