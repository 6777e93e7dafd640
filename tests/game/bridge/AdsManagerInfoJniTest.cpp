// The bridge through the real JNI path: the handshake, the commands reaching the Java stand-in
// activity, and its answers sent from a Java thread, handled on the main thread.

#include "BridgeFixture.h"
#include "Jvm.h"

#include "engine/java/JavaBridgeService.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

class AdsManagerInfoJniTest : public ::testing::Test {
protected:
    void SetUp() override {
        jvm_testing::ResetStandIn();
        auto bridge = std::make_shared<engine::JniJavaBridge>(jvm_testing::Vm());
        ASSERT_TRUE(bridge->Ready());
        engine::JavaBridgeService& java = engine::JavaBridgeService::Of(harness.Engine());
        java.SetPlayerClassName(jvm_testing::kPlayerClass);
        java.Install(bridge);
    }

    AdsManagerInfo& NewBridge() {
        // The object wakes when this scope closes, on return, so the caller gets a bridge whose
        // handshake has been made.
        engine::ConstructionScope scope;
        return engine::SceneObject::Create("AdsManagerInfo").AddComponent<AdsManagerInfo>();
    }
    static std::string Received() {
        return jvm_testing::StaticText("org/ringfall/standin/StandInPlayer", "received");
    }

    testing_support::EngineHarness harness;
};

TEST_F(AdsManagerInfoJniTest, TheHandshakeRegistersTheListenerAndSendsTheInit) {
    AdsManagerInfo& bridge = NewBridge();
    EXPECT_TRUE(bridge.jc);
    EXPECT_TRUE(bridge.jo);
    EXPECT_EQ(jvm_testing::StaticInt("org/ringfall/standin/StandInPlayer", "listeners"), 1);
    EXPECT_EQ(Received(), R"({"cmd":"2","exit":"0"})");
    EXPECT_EQ(harness.Log().Count("==================================checkInit False"), 1u);
}

TEST_F(AdsManagerInfoJniTest, AnAnswerFromAJavaThreadRunsThePendingActionOnTheMainThread) {
    struct Case {
        const char* name;
        bool video;
        const char* answer;
    };
    const Case cases[] = {
        {"rewarded video", true, R"({"cmd":"8","flag":"1"})"},
        {"interstitial", false, R"({"cmd":"9","flag":"1"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsManagerInfo& bridge = NewBridge();
        const std::thread::id mainThread = std::this_thread::get_id();
        // Holding thread ids rather than a count checks both how often the action ran and where.
        std::vector<std::thread::id> ranOn;
        auto action = [&] { ranOn.push_back(std::this_thread::get_id()); };
        if (c.video)
            bridge.PlayAdsVideo(action);
        else
            bridge.AddInsertScreenAds(action);
        // The stand-in answered from its thread before returning; the answer waits in the queue.
        EXPECT_EQ(harness.Log().Count(std::string("==============") + c.answer), 1u);
        // The log line shows that the answer has arrived, yet the action hasn't run: only the next
        // frame takes it from the queue.
        EXPECT_TRUE(ranOn.empty());
        harness.RunFrames(1);
        ASSERT_EQ(ranOn.size(), 1u);
        EXPECT_EQ(ranOn[0], mainThread);
        EXPECT_EQ(nlohmann::json(engine::JavaBridgeService::Of(harness.Engine()).Traffic())
                      .back()["message"],
                  c.answer);
    }
    EXPECT_EQ(Received(),
              "{\"cmd\":\"2\",\"exit\":\"0\"}\n{\"cmd\":\"6\"}\n"
              "{\"cmd\":\"2\",\"exit\":\"0\"}\n{\"cmd\":\"7\"}");
}

TEST_F(AdsManagerInfoJniTest, TheFirstProxyStillReachesTheLatestBridge) {
    AdsManagerInfo& first = NewBridge();
    harness.RunFrames(1);
    AdsManagerInfo& second = NewBridge();
    int firstRuns = 0, secondRuns = 0;
    first.onRewardedSuccessful = [&] { ++firstRuns; };
    second.onRewardedSuccessful = [&] { ++secondRuns; };
    engine::JavaBridgeService& java = engine::JavaBridgeService::Of(harness.Engine());
    ASSERT_TRUE(
        java.CallMethod(second.jo, "sendThroughFirst", {std::string(R"({"cmd":"8","flag":"1"})")}));
    harness.RunFrames(1);
    EXPECT_EQ(firstRuns, 0);
    EXPECT_EQ(secondRuns, 1);
    // Bridges are numbered in order of creation, so 2 is the second one, although the message came
    // through the first proxy.
    EXPECT_EQ(nlohmann::json(java.Traffic()).back()["bridge"], 2);
}

}  // namespace
