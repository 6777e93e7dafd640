// The bridge's switching-state server request against the local server over real HTTPS: the
// form it posts, the answers and the flags they set, the log lines, no endpoint configured, a
// server that never answers and one that is not trusted.

#include "engine/net/HttpClient.h"
#include "game/bridge/AdsManagerInfo.h"
#include "game/bridge/Const.h"
#include "tests/engine/net/SwitchingServerProcess.h"
#include "tests/support/EngineHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <tuple>

namespace {

using testing::HasSubstr;
using testing_support::EngineHarness;
using testing_support::SwitchingServerProcess;

// adShow, permanent_banner, forceToExit, autoVedio.
using Four = std::tuple<bool, bool, bool, bool>;
Four FourOf(const Const::Switches& f) {
    return {f.adShow, f.permanent_banner, f.forceToExit, f.autoVedio};
}
constexpr Four kOff{false, false, false, false};

class RequestServerTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        root = std::filesystem::path(testing::TempDir()) /
               ("request-server-test-" + std::to_string(getpid()));
        certificate = SwitchingServerProcess::MakeCertificate(root);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(root); }

    void SetUp() override { ASSERT_FALSE(certificate.empty()) << "no certificate could be made"; }

    engine::HttpClient& Client() { return h.Engine().Service<engine::HttpClient>(); }

    // A bridge whose own handshake stays closed (it sends nothing), so the request started
    // here is the only one; started as the handshake starts it, its first step runs at once.
    void StartRequest() {
        engine::SceneObject* object = nullptr;
        {
            engine::ConstructionScope scope;
            object = &engine::SceneObject::Create("AdsManagerInfo");
            bridge = &object->AddComponent<AdsManagerInfo>();
            bridge->isOpen = false;
        }
        engine::Engine::Current().StartCoroutine(*bridge, bridge->RequestServer());
    }

    const engine::HttpRequest& OnlyRequest() {
        EXPECT_EQ(Client().Requests().size(), 1u);
        return *Client().Requests().front();
    }

    // Steps frames until the request has been handled; returns how many ran.
    int RunUntilHandled() {
        const engine::HttpRequest& request = OnlyRequest();
        return h.RunUntil([&] { return request.Done(); });
    }

    static inline std::filesystem::path root;
    static inline std::filesystem::path certificate;
    EngineHarness h;
    AdsManagerInfo* bridge = nullptr;
};

struct ServedCase {
    const char* name;
    const char* answer;  // the local server's answer (tools/switching)
    Four before;
    Four after;
};

class RequestServerAnswerTest : public RequestServerTest,
                                public testing::WithParamInterface<ServedCase> {};

TEST_P(RequestServerAnswerTest, PostsTheGameAndSetsTheFlagsOfTheAnswer) {
    SwitchingServerProcess server({root, "full"});
    ASSERT_TRUE(server.Running());
    ASSERT_EQ(Client().TrustCertificates(certificate), "");
    Const::SetServerUrl(server.Url(GetParam().answer));
    Const::Switches& flags = Const::Flags();
    std::tie(flags.adShow, flags.permanent_banner, flags.forceToExit, flags.autoVedio) =
        GetParam().before;

    StartRequest();
    RunUntilHandled();

    const nlohmann::json seen = server.NextRequest();
    EXPECT_EQ(seen["path"], "/s/SwitchingState.aspx");
    EXPECT_EQ(seen["contentType"], "application/x-www-form-urlencoded");
    EXPECT_EQ(seen["body"], "gameid=1061&platid=1117&versionnumber=1100");
    EXPECT_EQ(seen["problem"], nullptr);

    const engine::HttpRequest& request = OnlyRequest();
    ASSERT_EQ(request.Error(), "");
    EXPECT_EQ(h.Log().Count("===================" + request.Body()), 1u);
    EXPECT_EQ(FourOf(Const::Flags()), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RequestServerAnswerTest,
    testing::Values(
        ServedCase{"TwiceEncodedFull", "full", kOff, {true, true, true, true}},
        ServedCase{"OnceEncoded", "once", kOff, kOff},
        ServedCase{"NoData", "no-data", kOff, {true, false, false, false}},
        ServedCase{"StatusZero", "status-0", kOff, kOff},
        // "1011" with "status" "0" clears a forced exit that was on
        ServedCase{
            "ExitOffClearsIt", "exit-off", {false, true, true, false}, {true, true, false, false}},
        // "1002" with the JSON number 1: reading stops there, the later features untouched
        ServedCase{"NumberStatus", "number-status", kOff, {true, false, false, false}},
        ServedCase{"DataNotAnObject",
                   "data-not-object",
                   {false, true, false, true},
                   {true, true, false, true}}),
    [](const testing::TestParamInfo<ServedCase>& info) { return info.param.name; });

TEST_F(RequestServerTest, WithoutAnEndpointItEndsAtOnceAsAnError) {
    ASSERT_EQ(Const::SERVER_URL(), "");
    StartRequest();
    const engine::HttpRequest& request = OnlyRequest();
    EXPECT_TRUE(request.Done());
    EXPECT_EQ(h.Log().Count(request.Error()), 1u);
    EXPECT_THAT(request.Error(), HasSubstr("no URL is configured"));
    // The game plays on, with the flags as they were.
    h.RunFrames(5);
    EXPECT_EQ(FourOf(Const::Flags()), kOff);
    EXPECT_FALSE(h.Log().Contains("==================="));
    EXPECT_EQ(h.Log().Count(request.Error()), 1u);
}

TEST_F(RequestServerTest, AServerThatNeverAnswersEndsAtTheLimitWhileFramesRun) {
    SwitchingServerProcess server({root, "never"});
    ASSERT_TRUE(server.Running());
    ASSERT_EQ(Client().TrustCertificates(certificate), "");
    Client().SetLimits({5000, 1500});  // long enough for a TLS handshake under ThreadSanitizer
    Const::SetServerUrl(server.Url());

    StartRequest();
    const int frames = RunUntilHandled();
    h.RunFrames(1);

    EXPECT_EQ(server.NextRequest()["answer"], "never");
    const engine::HttpRequest& request = OnlyRequest();
    EXPECT_THAT(request.Error(), HasSubstr("timed out"));
    EXPECT_EQ(h.Log().Count(request.Error()), 1u);  // the error text alone
    EXPECT_EQ(FourOf(Const::Flags()), kOff);
    // The frames kept running while the server kept quiet.
    EXPECT_GT(frames, 10);
}

TEST_F(RequestServerTest, AnUntrustedServerIsAnErrorAndChangesNothing) {
    SwitchingServerProcess server({root, "full"});
    ASSERT_TRUE(server.Running());
    Const::SetServerUrl(server.Url());
    StartRequest();
    RunUntilHandled();
    const engine::HttpRequest& request = OnlyRequest();
    EXPECT_THAT(request.Error(), HasSubstr("certificate"));
    EXPECT_EQ(h.Log().Count(request.Error()), 1u);
    EXPECT_EQ(FourOf(Const::Flags()), kOff);
}

}  // namespace
