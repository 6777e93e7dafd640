#pragma once
// The one JVM of a test process (JNI allows no second one), started on first use with the JNI
// bridge's handler class and the tests' Java stand-ins on its class path, and a few calls into
// the stand-ins that the tests read the Java side with.

#include "engine/platform/jni/JniJavaBridge.h"

#include <jni.h>

#include <memory>
#include <string>

namespace jvm_testing {

// The stand-in of the engine's Java player class.
inline constexpr const char* kPlayerClass = "org.ringfall.standin.StandInPlayer";

JavaVM* Vm();
// The calling thread's environment (attached on first use).
JNIEnv* Env();
// Calls the public static String method `method` of `className` (slashed), or int method.
std::string StaticText(const char* className, const char* method);
int StaticInt(const char* className, const char* method);
// A fresh stand-in activity.
void ResetStandIn();

}  // namespace jvm_testing
