// The engine's Java-bridge service over the desktop native layer and with nothing installed:
// what reaches the Java side is recorded in order with numbered proxies, and every operation
// without a Java side, on no object or through a missing proxy is logged and answered empty.

#include "engine/java/JavaBridgeService.h"
#include "engine/platform/DesktopNativeLayer.h"
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::JavaBridgeService;
using engine::JavaObject;

TEST(JavaBridgeServiceTest, RecordsCallsWithNumberedProxiesInOrder) {
    testing_support::EngineHarness h;
    engine::DesktopNativeLayer::Install(h.Engine(), {});
    JavaBridgeService& java = JavaBridgeService::Of(h.Engine());
    std::vector<std::string> heard;
    // Each call must carry at least one argument, since args.at(0) throws on an empty list. Both
    // proxies share this handler, so `heard` collects their calls in one sequence.
    auto handler = [&](std::string_view method, const std::vector<std::string>& args) {
        heard.push_back(std::string(method) + ":" + args.at(0));
    };
    JavaObject first = java.CreateProxy("com.kelt.brami.omra.ExActivityListener", handler);
    // Two frames pass between the proxies, so everything recorded from here on carries frame 2.
    // Creating a proxy adds no entry of its own: the expected traffic starts with setListener.
    h.RunFrames(2);
    JavaObject second = java.CreateProxy("com.kelt.brami.omra.ExActivityListener", handler);
    EXPECT_EQ(java.ProxyNumber(first), 1);
    EXPECT_EQ(java.ProxyNumber(second), 2);
    // Proxy numbers start at 1, which leaves 0 for an object that is no proxy.
    EXPECT_EQ(java.ProxyNumber(JavaObject()), 0);

    JavaObject activity =
        java.GetStaticObjectField(java.FindClass(java.PlayerClassName()), "currentActivity");
    ASSERT_TRUE(activity);
    // The second proxy is passed rather than the first, so the recorded number 2 has to come from
    // the argument.
    EXPECT_TRUE(java.CallMethod(activity, "setListener", {second}));
    EXPECT_TRUE(java.CallMethod(activity, "receiveOrbelMessage", {std::string("{\"cmd\":\"5\"}")}));
    // The bridge number is recorded as given: 3 is accepted although only two proxies exist.
    java.RecordMessage("m", 3);
    // The whole list is compared, so an extra, missing or reordered entry fails. A proxy argument
    // appears under "proxy", a string argument under "text".
    const nlohmann::json expected = nlohmann::json::parse(R"([
        {"frame": 2, "call": "setListener", "proxy": 2},
        {"frame": 2, "call": "receiveOrbelMessage", "text": "{\"cmd\":\"5\"}"},
        {"frame": 2, "message": "m", "bridge": 3}])");
    EXPECT_EQ(nlohmann::json(java.Traffic()), expected);

    EXPECT_TRUE(java.CallProxy("sendToOrbel", "a", 1));
    EXPECT_TRUE(java.CallProxy("sendToOrbel", "b"));  // the latest
    EXPECT_EQ(heard, (std::vector<std::string>{"sendToOrbel:a", "sendToOrbel:b"}));
}

TEST(JavaBridgeServiceTest, WhatCannotReachTheJavaSideIsLoggedAndAnsweredEmpty) {
    struct Case {
        const char* name;
        bool install;
        // A plain function pointer, so the lambdas capture nothing and get the service as a
        // parameter. Objects are reduced to bool, which lets one check serve every case.
        bool (*run)(JavaBridgeService& java);
        const char* logged;
    };
    const Case cases[] = {
        {"no Java side: class", false,
         [](JavaBridgeService& j) { return static_cast<bool>(j.FindClass(j.PlayerClassName())); },
         "no Java side is installed"},
        {"no Java side: proxy", false,
         [](JavaBridgeService& j) { return static_cast<bool>(j.CreateProxy("x.Y", {})); },
         "no Java side is installed"},
        {"a call on no object", true,
         [](JavaBridgeService& j) {
             return j.CallMethod(JavaObject(), "receiveOrbelMessage", {std::string("t")});
         },
         "receiveOrbelMessage called on no object"},
        {"a field of no class", true,
         [](JavaBridgeService& j) {
             return static_cast<bool>(j.GetStaticObjectField(JavaObject(), "currentActivity"));
         },
         "static field currentActivity of no class"},
        {"an unknown class", true,
         [](JavaBridgeService& j) { return static_cast<bool>(j.FindClass("org.example.Missing")); },
         "no class org.example.Missing"},
        {"no proxy to call", true,
         [](JavaBridgeService& j) { return j.CallProxy("sendToOrbel", "t"); },
         "no proxy 0 to call sendToOrbel"},
        {"a proxy past the last", true,
         [](JavaBridgeService& j) { return j.CallProxy("sendToOrbel", "t", 4); },
         "no proxy 4 to call sendToOrbel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case keeps the log and the proxies of one case out of the next.
        // The case expecting "no proxy 0" relies on this: without a number the latest proxy is
        // meant, and none has been made.
        testing_support::EngineHarness h;
        if (c.install)
            engine::DesktopNativeLayer::Install(h.Engine(), {});
        JavaBridgeService& java = JavaBridgeService::Of(h.Engine());
        EXPECT_FALSE(c.run(java));
        EXPECT_TRUE(h.Log().Contains(c.logged));
        // A refused operation leaves no entry, so the traffic holds only what got through.
        EXPECT_TRUE(java.Traffic().empty());
    }
}

}  // namespace
