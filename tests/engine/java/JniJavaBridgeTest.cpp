// The JNI bridge on the JDK's JVM: classes, static fields and methods by name, proxies whose
// calls come from Java threads, Object's methods on a proxy, text in and out as UTF-8, and the
// failures, each logged and answered empty.

#include "Jvm.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::JavaObject;
using engine::JniJavaBridge;

// One call as a listener proxy received it. The method name is stored as an owned string because
// the handler gets only a view of it, and the thread is kept to show where the call ran.
struct Call {
    std::thread::id thread;
    std::string method;
    std::vector<std::string> arguments;
};

class JniJavaBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The JVM lives as long as the process, so static state on the Java side outlasts each
        // fixture. Without the reset, listeners and received text of an earlier test would show up
        // in the next.
        jvm_testing::ResetStandIn();
        // A fatal failure here keeps the test body from running on a bridge that is not ready.
        ASSERT_TRUE(bridge.Ready());
    }

    JavaObject Activity() {
        return bridge.GetStaticObjectField(bridge.FindClass(jvm_testing::kPlayerClass),
                                           "currentActivity");
    }
    // A listener proxy whose calls land in `calls`.
    JavaObject Listener() {
        return bridge.CreateProxy(
            "com.kelt.brami.omra.ExActivityListener",
            [this](std::string_view method, const std::vector<std::string>& args) {
                // The handler runs on a Java thread while the test thread reads `calls`, so both
                // sides take the mutex.
                std::lock_guard lock(mutex);
                calls.push_back({std::this_thread::get_id(), std::string(method), args});
            });
    }

    // Declared before the bridge, so it is constructed first and destroyed after it.
    engine::CapturingLog log;
    JniJavaBridge bridge{jvm_testing::Vm()};
    std::mutex mutex;
    std::vector<Call> calls;
};

TEST_F(JniJavaBridgeTest, CommandsReachTheActivityAndAnswersComeFromAJavaThread) {
    JavaObject activity = Activity();
    ASSERT_TRUE(activity);
    ASSERT_TRUE(bridge.CallMethod(activity, "setListener", {Listener()}));
    EXPECT_EQ(jvm_testing::StaticInt("org/ringfall/standin/StandInPlayer", "listeners"), 1);

    ASSERT_TRUE(bridge.CallMethod(activity, "receiveOrbelMessage",
                                  {std::string(R"({"cmd":"2","exit":"0"})")}));
    ASSERT_TRUE(
        bridge.CallMethod(activity, "receiveOrbelMessage", {std::string(R"({"cmd":"6"})")}));
    EXPECT_EQ(jvm_testing::StaticText("org/ringfall/standin/StandInPlayer", "received"),
              "{\"cmd\":\"2\",\"exit\":\"0\"}\n{\"cmd\":\"6\"}");

    // Nothing waits here, so the answer must already have arrived when CallMethod returned, even
    // though another thread delivered it.
    std::lock_guard lock(mutex);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "sendToOrbel");
    EXPECT_EQ(calls[0].arguments, std::vector<std::string>{R"({"cmd":"8","flag":"1"})"});
    EXPECT_NE(calls[0].thread, std::this_thread::get_id());
}

TEST_F(JniJavaBridgeTest, TextCrossesTheBridgeAsUtf8BothWays) {
    JavaObject activity = Activity();
    ASSERT_TRUE(bridge.CallMethod(activity, "setListener", {Listener()}));
    // Chinese text, a character outside the basic plane and a NUL, which JNI's own string
    // encoding would change.
    const std::string text = std::string("{\"t\":\"拯救公主!! \xF0\x9F\x8E\x89 ") + '\0' + "\"}";
    ASSERT_TRUE(bridge.CallMethod(activity, "answerFromThread", {text}));
    std::lock_guard lock(mutex);
    ASSERT_EQ(calls.size(), 1u);
    // The comparison covers the string's full length, so text cut off at the NUL would fail. JNI's
    // modified UTF-8 would write the NUL as two bytes and the four-byte character as six.
    EXPECT_EQ(calls[0].arguments.at(0), text);
}

TEST_F(JniJavaBridgeTest, AProxyAnswersObjectsMethodsForItself) {
    JavaObject activity = Activity();
    ASSERT_TRUE(bridge.CallMethod(activity, "setListener", {Listener()}));
    ASSERT_TRUE(bridge.CallMethod(activity, "describeListener", {}));
    std::lock_guard lock(mutex);
    // Only sendToOrbel reaches the handler; equals, hashCode and toString were answered.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "sendToOrbel");
    // The four results come as one string argument, not as four arguments.
    EXPECT_EQ(calls[0].arguments, std::vector<std::string>{"true false true true"});
}

TEST_F(JniJavaBridgeTest, FailuresAreLoggedAndAnsweredEmpty) {
    struct Case {
        const char* name;
        bool (*run)(JniJavaBridge& bridge, JavaObject activity);
        const char* logged;
    };
    const Case cases[] = {
        {"unknown class",
         [](JniJavaBridge& b, JavaObject) {
             return static_cast<bool>(b.FindClass("org.ringfall.NoSuchClass"));
         },
         "class org.ringfall.NoSuchClass"},
        {"unknown static field",
         [](JniJavaBridge& b, JavaObject) {
             // The class lookup inside succeeds, so only the field can fail.
             return static_cast<bool>(
                 b.GetStaticObjectField(b.FindClass(jvm_testing::kPlayerClass), "noSuchField"));
         },
         "static field noSuchField"},
        {"no method of that name",
         [](JniJavaBridge& b, JavaObject a) {
             return b.CallMethod(a, "noSuchMethod", {std::string("x")});
         },
         "no public method noSuchMethod"},
        {"arguments of the wrong kind",
         [](JniJavaBridge& b, JavaObject a) {
             // setListener exists and takes a proxy in the other tests. A string does not fit it,
             // and the message is the same as for a missing name, since the lookup considers the
             // arguments too.
             return b.CallMethod(a, "setListener", {std::string("x")});
         },
         "no public method setListener"},
        {"the method throws",
         [](JniJavaBridge& b, JavaObject a) {
             // The text passed in returns as the exception's message, which shows that the log
             // carries both the Java class and the message.
             return b.CallMethod(a, "fail", {std::string("on purpose")});
         },
         "java.lang.IllegalStateException: on purpose"},
        {"unknown interface",
         [](JniJavaBridge& b, JavaObject) {
             return static_cast<bool>(b.CreateProxy("org.ringfall.NoSuchInterface", {}));
         },
         "proxy of org.ringfall.NoSuchInterface"},
    };
    // The cases share one bridge on one thread, so a Java exception left pending by one case would
    // disturb the JNI calls of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is shared as well; clearing it keeps an earlier case's message from satisfying
        // this one.
        log.Clear();
        EXPECT_FALSE(c.run(bridge, Activity()));
        EXPECT_TRUE(log.Contains(c.logged));
        // The bridge goes on working after a failure.
        EXPECT_TRUE(Activity());
    }
    // A null static field is no object, without a failure.
    EXPECT_FALSE(
        bridge.GetStaticObjectField(bridge.FindClass(jvm_testing::kPlayerClass), "nothing"));
}

}  // namespace
