// The bridge in the real scene: a scene load brings a second bridge, which becomes Instance and
// repeats the handshake, while the first one survives; messages through either listener go to
// the second.

#include "engine/java/JavaBridgeService.h"
#include "engine/platform/DesktopNativeLayer.h"
#include "game/bridge/AdsManagerInfo.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps hold of the first bridge across a scene load, compares the recorded handshake calls of
// both bridges, then sends one reward report through the first bridge's listener. A counter on
// each bridge shows which of them handled it.
TEST(BridgeSceneLoadTest, ASceneLoadBringsASecondBridgeThatTakesEveryMessage) {
    testing_support::GameHarness h;
    engine::DesktopNativeLayer::Install(h.Engine(), {});
    h.StartAtLevel(1);
    h.LoadGame();
    AdsManagerInfo* first = AdsManagerInfo::Instance.Get();
    ASSERT_NE(first, nullptr);
    // Taken before the load, since Instance names another object afterwards; testing this
    // reference later tells whether the first bridge was destroyed.
    engine::Ref<AdsManagerInfo> firstRef(first);

    h.Engine().scenes.LoadScene("SampleScene");
    h.RunFrames(2);
    AdsManagerInfo* second = AdsManagerInfo::Instance.Get();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_TRUE(firstRef) << "the first bridge survives the load";
    EXPECT_EQ(second->BridgeNumber(), 2);

    engine::JavaBridgeService& java = engine::JavaBridgeService::Of(h.Engine());
    std::vector<std::string> calls;
    for (const auto& entry : java.Traffic())
        calls.push_back(
            entry.value("call", "") + " " +
            (entry.contains("proxy") ? entry["proxy"].dump() : entry.value("text", "")));
    // Entries with a "proxy" are flattened to its number, others to their text, so this comparison
    // fixes both order and count.
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "setListener 1", R"(receiveOrbelMessage {"cmd":"2","exit":"0"})",
                         "setListener 2", R"(receiveOrbelMessage {"cmd":"2","exit":"0"})"}));

    int firstRuns = 0, secondRuns = 0;
    firstRef->onRewardedSuccessful = [&] { ++firstRuns; };
    second->onRewardedSuccessful = [&] { ++secondRuns; };
    // The 1 selects the first bridge's listener, so the listener's number does not decide the
    // receiver. The message is handled only when the next frame runs.
    java.CallProxy("sendToOrbel", R"({"cmd":"8","flag":"1"})", 1);
    h.RunFrames(1);
    EXPECT_EQ(firstRuns, 0);
    EXPECT_EQ(secondRuns, 1);
    EXPECT_EQ(nlohmann::json(java.Traffic()).back()["bridge"], 2);
}

}  // namespace
