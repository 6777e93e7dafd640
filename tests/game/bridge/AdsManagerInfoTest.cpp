// The bridge against the desktop native layer: the start-up handshake and its order, the JSON
// commands, the one pending action and the reports that run it, bad messages, several bridges,
// and the Back key.

#include "BridgeFixture.h"
#include "game/bridge/Const.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using bridge_testing::BridgeFixture;

const std::string kErrorPrefix = "======================ReceiveJavaMessage erro ";

TEST(AdsManagerInfoTest, AFreshStartRegistersTheListenerThenSendsTheInitCommand) {
    BridgeFixture f;
    AdsManagerInfo& bridge = f.NewBridge();

    // The array fixes the order too: the listener is registered before the init command goes out,
    // so an answer to it has somewhere to arrive. Frame 0 in both shows that waking needs no
    // frame.
    const nlohmann::json expected = nlohmann::json::parse(R"([
        {"frame": 0, "call": "setListener", "proxy": 1},
        {"frame": 0, "call": "receiveOrbelMessage", "text": "{\"cmd\":\"2\",\"exit\":\"0\"}"}])");
    EXPECT_EQ(f.Traffic(), expected);
    // The text {"cmd":"2","exit":"0"} has exactly 22 characters, which leaves no room for white
    // space between the members.
    EXPECT_EQ(f.Sent().at(0).size(), 22u);
    EXPECT_EQ(f.harness.Log().Count("==================================checkInit False"), 1u);
    EXPECT_TRUE(bridge.hasInit);
    EXPECT_TRUE(bridge.jc);
    EXPECT_TRUE(bridge.jo);
    EXPECT_TRUE(f.layer->HasListener());
    EXPECT_EQ(f.layer->Received(), f.Sent());
    EXPECT_EQ(AdsManagerInfo::Instance.Get(), &bridge);
}

TEST(AdsManagerInfoTest, CheckInitSendsOncePerBridgeAndLogsTrueAfterwards) {
    BridgeFixture f;
    AdsManagerInfo& bridge = f.NewBridge();
    // Waking has already made the first call and set hasInit, so this one only logs; the single
    // text sent is the handshake's.
    bridge.checkInit();
    EXPECT_EQ(f.Sent().size(), 1u);
    EXPECT_EQ(f.harness.Log().Count("==================================checkInit True"), 1u);
}

TEST(AdsManagerInfoTest, TheInitCommandCarriesForceToExit) {
    BridgeFixture f;
    // Has to be set before the bridge is made, because the init text is put together while it
    // wakes; "exit" then carries 1 in place of 0.
    Const::Flags().forceToExit = true;
    f.NewBridge();
    EXPECT_EQ(f.Sent(), std::vector<std::string>{"{\"cmd\":\"2\",\"exit\":\"1\"}"});
}

TEST(AdsManagerInfoTest, AClosedBridgeMakesNoHandshakeAndDropsEveryCommand) {
    BridgeFixture f;
    AdsManagerInfo& bridge = f.NewBridge(false);
    EXPECT_EQ(AdsManagerInfo::Instance.Get(), &bridge);
    int runs = 0;
    // Set directly, as a closed bridge takes no action from a command. The null actions passed
    // below would erase it if a command got as far as storing its argument.
    bridge.onRewardedSuccessful = [&] { ++runs; };
    bridge.PlayAdsVideo(nullptr);
    bridge.AddInsertScreenAds(nullptr);
    bridge.ShowBanner(nullptr);
    bridge.HideBanner(nullptr);
    EXPECT_TRUE(f.Traffic().empty());
    EXPECT_FALSE(bridge.hasInit);
    EXPECT_TRUE(bridge.onRewardedSuccessful);  // left as it was
    EXPECT_EQ(f.Java().ProxyCount(), 0);       // no listener: no report can reach it
    f.Message(R"({"cmd":"8","flag":"1"})");
    EXPECT_EQ(runs, 0);
}

TEST(AdsManagerInfoTest, EachAdCommandSendsItsNumberAlone) {
    struct Case {
        const char* name;
        void (AdsManagerInfo::*command)(std::function<void()>);
        const char* text;
    };
    const Case cases[] = {
        {"rewarded video", &AdsManagerInfo::PlayAdsVideo, R"({"cmd":"6"})"},
        {"interstitial", &AdsManagerInfo::AddInsertScreenAds, R"({"cmd":"7"})"},
        {"show banner", &AdsManagerInfo::ShowBanner, R"({"cmd":"10"})"},
        {"hide banner", &AdsManagerInfo::HideBanner, R"({"cmd":"11"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BridgeFixture f;
        AdsManagerInfo& bridge = f.NewBridge();
        int runs = 0;
        (bridge.*c.command)([&] { ++runs; });
        ASSERT_EQ(f.Sent().size(), 2u);
        EXPECT_EQ(f.Sent()[1], c.text);
        // Every command, the banner's too, sets the pending action that a report runs.
        f.Message(R"({"cmd":"9","flag":"1"})");
        EXPECT_EQ(runs, 1);
    }
}

// Requests and reports in order; how often the video's and the interstitial's actions ran.
TEST(AdsManagerInfoTest, ReportsRunThePendingActionOnceOnlyWithFlagOne) {
    struct Case {
        const char* name;
        std::vector<std::string> steps;  // "video", "interstitial", or a message text
        int videoRuns;
        int interstitialRuns;
    };
    // The numbers 8 and 9 don't tie a report to a kind of ad: with flag 1, either one runs
    // whatever action is pending. With video then interstitial requested, the second request
    // replaces the first action, so report 8 gives 0 and 1.
    const Case cases[] = {
        {"watched video revives once; a second report runs nothing",
         {"video", R"({"cmd":"8","flag":"1"})", R"({"cmd":"8","flag":"1"})"},
         1,
         0},
        {"flag 0 keeps the action for a later report 9",
         {"video", R"({"cmd":"8","flag":"0"})", R"({"cmd":"9","flag":"1"})"},
         1,
         0},
        {"an interstitial requested before the report takes the reward",
         {"video", "interstitial", R"({"cmd":"8","flag":"1"})"},
         0,
         1},
        {"a report without a flag", {"video", R"({"cmd":"8"})"}, 0, 0},
        {"flag of another form",
         {"video", R"({"cmd":"8","flag":"true"})", R"({"cmd":"8","flag":" 1"})",
          R"({"cmd":"8","flag":"01"})"},
         0,
         0},
        {"members in any order, others ignored",
         {"video", R"({"extra":"x","flag":"1","cmd":"8"})"},
         1,
         0},
        {"a report with nothing pending", {R"({"cmd":"8","flag":"1"})", "video"}, 0, 0},
        {"cmd with a sign", {"video", R"({"cmd":"+8","flag":"1"})"}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BridgeFixture f;
        AdsManagerInfo& bridge = f.NewBridge();
        int video = 0, interstitial = 0;
        // Each message is handled before the next step starts, since Message runs a frame; a
        // request placed after a report therefore can't profit from it.
        for (const std::string& step : c.steps) {
            if (step == "video")
                bridge.PlayAdsVideo([&] { ++video; });
            else if (step == "interstitial")
                bridge.AddInsertScreenAds([&] { ++interstitial; });
            else
                f.Message(step);
        }
        EXPECT_EQ(video, c.videoRuns);
        EXPECT_EQ(interstitial, c.interstitialRuns);
    }
}

TEST(AdsManagerInfoTest, TextThatIsNoFlatObjectOfStringsIsLoggedAndChangesNothing) {
    // Texts that are valid JSON fail here too if the top level isn't an object or a member isn't a
    // string, as with the number 8 for cmd.
    const std::string cases[] = {
        "null",
        "",
        "[]",
        "\"8\"",
        "8",
        "{",
        "not json",
        R"({"cmd":8,"flag":"1"})",
        R"({"cmd":"8","flag":1})",
        R"({"cmd":"8","flag":"1"} trailing)",
        R"({"cmd":"8","flag":{"v":"1"}})",
        R"({"cmd":"8","flag":null})",
    };
    for (const std::string& mes : cases) {
        SCOPED_TRACE(mes);
        BridgeFixture f;
        AdsManagerInfo& bridge = f.NewBridge();
        int runs = 0;
        bridge.PlayAdsVideo([&] { ++runs; });
        bridge.ReceiveJavaMessage(mes);
        EXPECT_EQ(f.harness.Log().Count(kErrorPrefix + mes), 1u);
        EXPECT_EQ(runs, 0);
        EXPECT_TRUE(bridge.onRewardedSuccessful);
    }
}

TEST(AdsManagerInfoTest, ObjectsWithoutAReportAreIgnoredSilently) {
    // These parse as flat objects of strings, so unlike the texts of the test above they are no
    // error; they just hold no report number. "+8" counts as 8 in the report table, but "-8"
    // matches neither 8 nor 9.
    const std::string cases[] = {
        "{}",                                  // no "cmd"
        R"({"flag":"1"})",                     // no "cmd"
        R"({"cmd":"x","flag":"1"})",           // not a number
        R"({"cmd":"8.0","flag":"1"})",         // not an integer
        R"({"cmd":" 8","flag":"1"})",          // white space
        R"({"cmd":"","flag":"1"})",            // empty
        R"({"cmd":"4294967304","flag":"1"})",  // past 32 bits (8 modulo 2^32)
        R"({"cmd":"6","flag":"1"})",           // a command of the game's, not a report
        R"({"cmd":"2","flag":"1"})",
        R"({"cmd":"-8","flag":"1"})",
    };
    for (const std::string& mes : cases) {
        SCOPED_TRACE(mes);
        BridgeFixture f;
        AdsManagerInfo& bridge = f.NewBridge();
        int runs = 0;
        bridge.PlayAdsVideo([&] { ++runs; });
        // Taken after the command, so that lines from the handshake and the request don't count
        // against the message.
        const size_t lines = f.harness.Log().Lines().size();
        bridge.ReceiveJavaMessage(mes);
        EXPECT_EQ(f.harness.Log().Lines().size(), lines);
        EXPECT_EQ(runs, 0);
        EXPECT_TRUE(bridge.onRewardedSuccessful);
    }
}

TEST(AdsManagerInfoTest, TheListenerLogsAMessageAndTheNextFrameHandlesIt) {
    BridgeFixture f;
    AdsManagerInfo& bridge = f.NewBridge();
    int runs = 0;
    bridge.PlayAdsVideo([&] { ++runs; });
    // Calls the proxy without Message, which would run the frame and hide the state between
    // arrival and handling.
    f.Java().CallProxy("sendToOrbel", R"({"cmd":"8","flag":"1"})");
    EXPECT_EQ(f.harness.Log().Count(R"(=============={"cmd":"8","flag":"1"})"), 1u);
    EXPECT_EQ(runs, 0);  // handed to the main thread's queue, not handled inside the call
    f.harness.RunFrames(1);
    EXPECT_EQ(runs, 1);
    // The record bears frame 1, in which the message was handled, not frame 0, in which it came
    // in.
    EXPECT_EQ(f.Traffic().back(),
              nlohmann::json::parse(
                  R"({"frame": 1, "message": "{\"cmd\":\"8\",\"flag\":\"1\"}", "bridge": 1})"));
}

TEST(AdsManagerInfoTest, ASecondBridgeRepeatsTheHandshakeAndTakesMessagesFromEitherProxy) {
    BridgeFixture f;
    AdsManagerInfo& first = f.NewBridge();
    f.harness.RunFrames(1);
    AdsManagerInfo& second = f.NewBridge();
    EXPECT_EQ(AdsManagerInfo::Instance.Get(), &second);
    EXPECT_EQ(f.Java().ProxyCount(), 2);
    EXPECT_EQ(f.Sent(),
              (std::vector<std::string>{R"({"cmd":"2","exit":"0"})", R"({"cmd":"2","exit":"0"})"}));
    EXPECT_EQ(f.Traffic()[2],
              nlohmann::json::parse(R"({"frame": 1, "call": "setListener", "proxy": 2})"));
    EXPECT_EQ(f.harness.Log().Count("==================================checkInit False"), 2u);

    int firstRuns = 0, secondRuns = 0;
    first.onRewardedSuccessful = [&] { ++firstRuns; };
    second.PlayAdsVideo([&] { ++secondRuns; });
    // The second request replaces the first instead of queueing behind it, so the one report below
    // brings the count to 1 and leaves nothing pending.
    second.PlayAdsVideo([&] { ++secondRuns; });
    f.Message(R"({"cmd":"8","flag":"1"})", 1);  // the first bridge's proxy
    EXPECT_EQ(secondRuns, 1);
    second.PlayAdsVideo([&] { ++secondRuns; });
    f.Message(R"({"cmd":"9","flag":"1"})", 2);
    EXPECT_EQ(secondRuns, 2);
    EXPECT_EQ(firstRuns, 0);
    EXPECT_TRUE(first.onRewardedSuccessful);
    const nlohmann::json traffic = f.Traffic();
    // One request lies between the two handled messages, hence the offsets 1 and 3. Both name
    // bridge 2, even though the earlier message used proxy 1.
    EXPECT_EQ(traffic[traffic.size() - 1]["bridge"], 2);
    EXPECT_EQ(traffic[traffic.size() - 3]["bridge"], 2);
    // Losing its place as Instance leaves the older bridge's object alive and active.
    EXPECT_TRUE(first.Owner().ActiveSelf());
}

TEST(AdsManagerInfoTest, TheBackKeyQuitsAtOnce) {
    BridgeFixture f;
    f.NewBridge();
    f.harness.RunFrames(3);
    EXPECT_FALSE(f.harness.Engine().QuitRequested());
    // The press is placed in the coming frame, the one the next call runs.
    f.harness.Input().Back(f.harness.Engine().time.frameCount + 1);
    f.harness.RunFrames(1);
    EXPECT_TRUE(f.harness.Engine().QuitRequested());
}

TEST(AdsManagerInfoTest, TheConstDumpSectionHoldsEveryConstantAndFlag) {
    BridgeFixture f;
    f.NewBridge();
    Const::Flags().autoVedio = true;
    const nlohmann::json section = Const::Describe();
    EXPECT_EQ(section["CMD_SHOW_VIEDO"], 6);
    EXPECT_EQ(section["FLAG_TRUE"], "1");
    EXPECT_EQ(section["GAME_ID"], 1061);
    EXPECT_EQ(section["table_screen_rate"], 50);
    EXPECT_EQ(section["excludeForce"], true);
    EXPECT_EQ(section["autoVedio"], true);
    // The exact size, 17 + 2 + 12, makes the test fail when an entry is added or dropped without
    // this number being changed.
    EXPECT_EQ(section.size(), 31u);  // 17 constants, the endpoint's path and URL, 12 flags
}

}  // namespace
