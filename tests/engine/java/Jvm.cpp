/*
 * Starts the test process's JVM on first use and calls static Java methods by name through JNI.
 * Each helper gets the current thread's environment, which starts the JVM if needed, then resolves
 * class and method, makes the call and deletes its local references. A JVM that does not start, or
 * a class or method that is not found, ends in a std::runtime_error.
 */
#include "Jvm.h"

#include <stdexcept>
#include <string>

namespace jvm_testing {

JavaVM* Vm() {
    // The static's initializer runs once even when several threads arrive together.
    static JavaVM* vm = [] {
        std::string classPath = std::string("-Djava.class.path=") + RINGFALL_JVM_CLASS_PATH;
        JavaVMOption options[2];
        // The option points into classPath, which must therefore live until JNI_CreateJavaVM
        // returns.
        options[0].optionString = classPath.data();
        options[1].optionString = const_cast<char*>("-Xrs");  // the test process keeps its signals
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK)
            throw std::runtime_error("the JVM did not start");
        return created;
    }();
    return vm;
}

JNIEnv* Env() {
    JNIEnv* env = nullptr;
    // An environment belongs to one thread. The thread that created the JVM is already attached.
    if (Vm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8) == JNI_EDETACHED)
        Vm()->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
    return env;
}

namespace {
// `cls` returns a local reference that the caller deletes.
jmethodID StaticMethod(JNIEnv* env, jclass& cls, const char* className, const char* method,
                       const char* signature) {
    cls = env->FindClass(className);
    if (!cls)
        throw std::runtime_error(std::string("no class ") + className);
    jmethodID id = env->GetStaticMethodID(cls, method, signature);
    if (!id)
        throw std::runtime_error(std::string("no method ") + method);
    return id;
}
}  // namespace

std::string StaticText(const char* className, const char* method) {
    JNIEnv* env = Env();
    jclass cls = nullptr;
    jmethodID id = StaticMethod(env, cls, className, method, "()Ljava/lang/String;");
    jstring text = static_cast<jstring>(env->CallStaticObjectMethod(cls, id));
    const char* chars = env->GetStringUTFChars(text, nullptr);
    // Copied before the release, after which `chars` is invalid.
    std::string out(chars);
    env->ReleaseStringUTFChars(text, chars);
    env->DeleteLocalRef(text);
    env->DeleteLocalRef(cls);
    return out;
}

int StaticInt(const char* className, const char* method) {
    JNIEnv* env = Env();
    jclass cls = nullptr;
    jmethodID id = StaticMethod(env, cls, className, method, "()I");
    const int value = env->CallStaticIntMethod(cls, id);
    env->DeleteLocalRef(cls);
    return value;
}

void ResetStandIn() {
    JNIEnv* env = Env();
    jclass cls = nullptr;
    jmethodID id = StaticMethod(env, cls, "org/ringfall/standin/StandInPlayer", "reset", "()V");
    env->CallStaticVoidMethod(cls, id);
    env->DeleteLocalRef(cls);
}

}  // namespace jvm_testing
