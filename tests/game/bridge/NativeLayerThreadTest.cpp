// The native layer's threads: the desktop layer answers from a thread of its own, and messages
// sent from any thread are handled on the main thread, in the order they arrived. Run under
// ThreadSanitizer too.

#include "BridgeFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using bridge_testing::BridgeFixture;

TEST(NativeLayerThreadTest, MessagesFromAnotherThreadAreHandledOnTheMainThreadInOrder) {
    BridgeFixture f;
    AdsManagerInfo& bridge = f.NewBridge();
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> ranOn;
    bridge.PlayAdsVideo([&] { ranOn.push_back(std::this_thread::get_id()); });

    // Texts that are no object each leave one error line, so the log shows the handling order;
    // the report in the middle runs the action once, the second finds nothing pending.
    std::vector<std::string> sent;
    for (int i = 0; i < 40; ++i)
        sent.push_back(i == 20 || i == 30 ? R"({"cmd":"8","flag":"1"})"
                                          : std::string("m").append(std::to_string(i)));
    std::thread sender([&] {
        for (const std::string& text : sent)
            f.Java().CallProxy("sendToOrbel", text);
    });
    sender.join();
    EXPECT_TRUE(ranOn.empty());
    f.harness.RunFrames(1);

    ASSERT_EQ(ranOn.size(), 1u);
    EXPECT_EQ(ranOn[0], mainThread);
    std::vector<std::string> handled;
    for (const auto& entry : f.Traffic())
        if (entry.contains("message"))
            handled.push_back(entry["message"]);
    EXPECT_EQ(handled, sent);
    std::vector<std::string> errors;
    for (const std::string& line : f.harness.Log().Lines())
        if (line.rfind("======================ReceiveJavaMessage erro ", 0) == 0)
            errors.push_back(line.substr(46));
    ASSERT_EQ(errors.size(), 38u);
    EXPECT_EQ(errors.front(), "m0");
    EXPECT_EQ(errors[20], "m21");
    EXPECT_EQ(errors.back(), "m39");
}

// The desktop layer headless: fill plays an ad for 1 s of game time and answers flag "1",
// nofill answers "0" at once, never does not answer; each answer comes from the layer's own
// thread and is handled at the next frame on the main thread.
TEST(NativeLayerThreadTest, TheDesktopLayerAnswersByItsFillSetting) {
    struct Case {
        const char* name;
        engine::AdFill fill;
        bool video;
        const char* answer;  // the message handled, or null for none
        int runs;
    };
    const Case cases[] = {
        {"video, fill", engine::AdFill::Fill, true, R"({"cmd":"8","flag":"1"})", 1},
        {"interstitial, fill", engine::AdFill::Fill, false, R"({"cmd":"9","flag":"1"})", 1},
        {"video, nofill", engine::AdFill::NoFill, true, R"({"cmd":"8","flag":"0"})", 0},
        {"interstitial, nofill", engine::AdFill::NoFill, false, R"({"cmd":"9","flag":"0"})", 0},
        {"video, never", engine::AdFill::Never, true, nullptr, 0},
    };
    constexpr double kDt = 0.1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BridgeFixture f(c.fill);
        AdsManagerInfo& bridge = f.NewBridge();
        const std::thread::id mainThread = std::this_thread::get_id();
        std::vector<std::thread::id> ranOn;
        auto action = [&] { ranOn.push_back(std::this_thread::get_id()); };
        if (c.video)
            bridge.PlayAdsVideo(action);
        else
            bridge.AddInsertScreenAds(action);
        auto messages = [&] {
            std::vector<std::string> out;
            for (const auto& entry : f.Traffic())
                if (entry.contains("message"))
                    out.push_back(entry["message"]);
            return out;
        };
        if (c.fill == engine::AdFill::Fill) {
            ASSERT_TRUE(f.layer->Showing());
            f.harness.RunFrames(9, kDt);  // 0.9 s: still playing
            EXPECT_TRUE(messages().empty());
            EXPECT_TRUE(ranOn.empty());
            f.harness.RunFrames(1, kDt);  // 1 s: watched, answered from the layer's thread
            EXPECT_FALSE(f.layer->Showing());
        }
        f.harness.RunFrames(1, kDt);  // the answer is handled
        f.harness.RunFrames(30, kDt);
        if (c.answer) {
            EXPECT_EQ(messages(), std::vector<std::string>{c.answer});
            EXPECT_EQ(f.harness.Log().Count(std::string("==============") + c.answer), 1u);
        } else {
            EXPECT_TRUE(messages().empty());
        }
        EXPECT_EQ(static_cast<int>(ranOn.size()), c.runs);
        for (std::thread::id id : ranOn)
            EXPECT_EQ(id, mainThread);
    }
}

// In a window the player can close an ad: a video closed early earns nothing (8 "0"), one
// watched to the end earns its reward (8 "1"); an interstitial reports 9 "1" either way.
TEST(NativeLayerThreadTest, AWindowedAdReportsWhetherItWasWatched) {
    struct Case {
        const char* name;
        bool video;
        double playSeconds;  // real time before the close control, or to the end
        bool close;
        const char* answer;
        int runs;
    };
    const Case cases[] = {
        {"video watched to the end", true, 5.0, false, R"({"cmd":"8","flag":"1"})", 1},
        {"video closed early", true, 2.0, true, R"({"cmd":"8","flag":"0"})", 0},
        {"interstitial closed early", false, 0.5, true, R"({"cmd":"9","flag":"1"})", 1},
        {"interstitial to its end", false, 3.0, false, R"({"cmd":"9","flag":"1"})", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BridgeFixture f(engine::AdFill::Fill, true);
        AdsManagerInfo& bridge = f.NewBridge();
        int runs = 0;
        if (c.video)
            bridge.PlayAdsVideo([&] { ++runs; });
        else
            bridge.AddInsertScreenAds([&] { ++runs; });
        f.harness.RunFrames(120);  // headless frames do not play a windowed ad
        ASSERT_TRUE(f.layer->Showing());
        f.layer->Advance(c.playSeconds - 0.25);
        ASSERT_TRUE(f.layer->Showing());
        // A second request while the ad plays is refused by the layer; it only replaces the
        // pending action, as every command does.
        bridge.PlayAdsVideo([&] { ++runs; });
        EXPECT_EQ(f.layer->Received().back(), R"({"cmd":"6"})");
        if (c.close)
            f.layer->CloseAd();
        else
            f.layer->Advance(0.25);
        EXPECT_FALSE(f.layer->Showing());
        f.harness.RunFrames(1);
        EXPECT_EQ(f.Traffic().back()["message"], c.answer);
        EXPECT_EQ(runs, c.runs);
    }
}

}  // namespace
