// Real transfers to the local switching-state server: trusted and untrusted certificates, plain
// http to loopback, HTTP error statuses, a server that never answers, and addresses refused
// before anything is sent. Frames are stepped while a transfer runs; none waits on the network.

#include "engine/net/HttpClient.h"
#include "tests/engine/net/SwitchingServerProcess.h"
#include "tests/support/EngineHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

namespace {

using testing::HasSubstr;
using testing_support::EngineHarness;
using testing_support::SwitchingServerProcess;

constexpr const char* kGameForm = "gameid=1061&platid=1117&versionnumber=1100";

engine::WebForm GameForm() {
    engine::WebForm form;
    form.AddField("gameid", 1061);
    form.AddField("platid", 1117);
    form.AddField("versionnumber", 1100);
    return form;
}

// Steps frames until the request is done and returns how many ran.
int RunUntilDone(EngineHarness& h, const engine::HttpRequest& request) {
    return h.RunUntil([&] { return request.Done(); });
}

// Two self-signed certificates for 127.0.0.1, made once for the whole program: the server
// serves the first; the second is trusted by nobody's server.
class HttpClientTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        root = std::filesystem::path(testing::TempDir()) /
               ("http-client-test-" + std::to_string(getpid()));
        serverCertificate = SwitchingServerProcess::MakeCertificate(root / "server");
        otherCertificate = SwitchingServerProcess::MakeCertificate(root / "other");
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(root); }

    void SetUp() override {
        ASSERT_FALSE(serverCertificate.empty()) << "no certificate could be made";
        ASSERT_FALSE(otherCertificate.empty()) << "no certificate could be made";
    }

    engine::HttpClient& Client() { return h.Engine().Service<engine::HttpClient>(); }

    static inline std::filesystem::path root;
    static inline std::filesystem::path serverCertificate;
    static inline std::filesystem::path otherCertificate;
    EngineHarness h;
};

struct TrustCase {
    const char* name;
    // Which certificate the client trusts besides the system's: none, the other one, the
    // server's.
    enum class Extra { None, Other, Servers } extra;
    bool connects;
};

class HttpClientTrustTest : public HttpClientTest, public testing::WithParamInterface<TrustCase> {};

TEST_P(HttpClientTrustTest, TrustsOnlyAVerifiedCertificate) {
    SwitchingServerProcess server({serverCertificate.parent_path(), "full"});
    ASSERT_TRUE(server.Running());
    if (GetParam().extra == TrustCase::Extra::Other) {
        ASSERT_EQ(Client().TrustCertificates(otherCertificate), "");
    }
    if (GetParam().extra == TrustCase::Extra::Servers) {
        ASSERT_EQ(Client().TrustCertificates(serverCertificate), "");
    }

    auto request = Client().PostForm(server.Url(), GameForm());
    RunUntilDone(h, *request);

    if (GetParam().connects) {
        EXPECT_EQ(request->Error(), "");
        EXPECT_EQ(request->Status(), 200);
        EXPECT_THAT(request->Body(), HasSubstr("\\\"status\\\": \\\"1\\\""));
        const nlohmann::json seen = server.NextRequest();
        EXPECT_EQ(seen["body"], kGameForm);
        EXPECT_EQ(seen["contentType"], "application/x-www-form-urlencoded");
    } else {
        EXPECT_THAT(request->Error(), HasSubstr("certificate"));
        EXPECT_EQ(request->Body(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HttpClientTrustTest,
                         testing::Values(
                             // the system's trusted certificates do not include a self-signed one
                             TrustCase{"SystemOnly", TrustCase::Extra::None, false},
                             // trusting some certificate is not trusting every one
                             TrustCase{"AnotherCertificate", TrustCase::Extra::Other, false},
                             TrustCase{"TheServersCertificate", TrustCase::Extra::Servers, true}),
                         [](const testing::TestParamInfo<TrustCase>& info) {
                             return info.param.name;
                         });

TEST_F(HttpClientTest, PlainHttpToLoopbackSendsTheFormAsWritten) {
    SwitchingServerProcess server({{}, "no-data"});
    ASSERT_TRUE(server.Running());
    auto request = Client().PostForm(server.Url(), GameForm());
    EXPECT_FALSE(request->Done());  // nothing is sent before the next frame
    RunUntilDone(h, *request);
    EXPECT_EQ(request->Error(), "");
    EXPECT_EQ(request->Body(), R"("{\"gameid\": \"1061\", \"gamename\": \"Ringfall\", )"
                               R"(\"platid\": \"1117\", \"platname\": \"desktop\", )"
                               R"(\"Versionnumber\": \"1100\", \"status\": \"1\"}")");
    EXPECT_EQ(server.NextRequest()["body"], kGameForm);
}

TEST_F(HttpClientTest, AnErrorStatusIsAnErrorAndKeepsTheBody) {
    SwitchingServerProcess server({{}, "full"});
    ASSERT_TRUE(server.Running());
    engine::WebForm form;
    form.AddField("gameid", "10 61&x=1");
    form.AddField("platid", 1117);
    form.AddField("versionnumber", 1100);
    auto request = Client().PostForm(server.Url(), form);
    RunUntilDone(h, *request);

    // The value went escaped: the server saw one field "gameid" with the text as given.
    const nlohmann::json seen = server.NextRequest();
    EXPECT_EQ(seen["body"], "gameid=10%2061%26x%3D1&platid=1117&versionnumber=1100");
    EXPECT_THAT(seen["problem"].get<std::string>(), HasSubstr("'10 61&x=1'"));
    EXPECT_EQ(request->Status(), 400);
    EXPECT_EQ(request->Error(), "HTTP status 400");
    EXPECT_THAT(request->Body(), HasSubstr("not a decimal number"));
}

TEST_F(HttpClientTest, AServerThatNeverAnswersEndsAtTheTotalLimitWhileFramesRun) {
    SwitchingServerProcess server({serverCertificate.parent_path(), "never"});
    ASSERT_TRUE(server.Running());
    ASSERT_EQ(Client().TrustCertificates(serverCertificate), "");
    Client().SetLimits({5000, 1500});  // long enough for a TLS handshake under ThreadSanitizer
    auto request = Client().PostForm(server.Url(), GameForm());

    const int frames = RunUntilDone(h, *request);

    // The server got the whole request and kept quiet.
    EXPECT_EQ(server.NextRequest()["answer"], "never");
    EXPECT_THAT(request->Error(), HasSubstr("timed out"));
    EXPECT_EQ(request->Status(), 0);
    EXPECT_EQ(Client().InFlight(), 0u);
    // Many frames ran while it waited: each one only looked at the transfer.
    EXPECT_GT(frames, 10);
}

// A peer that takes the connection and never starts TLS: the kernel completes the TCP handshake
// for a listening socket that nobody accepts from.
class SilentListener {
public:
    SilentListener() {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(fd, 4) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        port = ntohs(address.sin_port);
    }
    ~SilentListener() {
        if (fd >= 0)
            close(fd);
    }
    int port = 0;

private:
    int fd = -1;
};

TEST_F(HttpClientTest, APeerThatNeverStartsTlsEndsAtTheConnectLimit) {
    SilentListener peer;
    ASSERT_NE(peer.port, 0);
    // The total limit is far away: only the connect limit can end this one soon.
    Client().SetLimits({300, 60000});
    auto request = Client().PostForm(
        "https://127.0.0.1:" + std::to_string(peer.port) + "/s/SwitchingState.aspx", GameForm());
    const int frames = RunUntilDone(h, *request);
    EXPECT_THAT(request->Error(), HasSubstr("connection timeout"));
    EXPECT_EQ(request->Status(), 0);
    EXPECT_GT(frames, 10);
}

TEST_F(HttpClientTest, AClosedPortIsAnError) {
    int port = 0;
    {
        SwitchingServerProcess gone({{}, "full"});
        ASSERT_TRUE(gone.Running());
        port = gone.Port();
    }
    auto request = Client().PostForm(
        "http://127.0.0.1:" + std::to_string(port) + "/s/SwitchingState.aspx", GameForm());
    RunUntilDone(h, *request);
    EXPECT_NE(request->Error(), "");
    EXPECT_EQ(request->Status(), 0);
}

struct RefusedCase {
    const char* name;
    const char* url;
    const char* because;
};

class HttpClientRefusedTest : public HttpClientTest,
                              public testing::WithParamInterface<RefusedCase> {};

TEST_P(HttpClientRefusedTest, FinishesAtOnceWithoutSending) {
    auto request = Client().PostForm(GetParam().url, GameForm());
    EXPECT_TRUE(request->Done());
    EXPECT_THAT(request->Error(), HasSubstr(GetParam().because));
    EXPECT_EQ(Client().InFlight(), 0u);
    h.RunFrames(1);
    EXPECT_THAT(request->Error(), HasSubstr(GetParam().because));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpClientRefusedTest,
    testing::Values(RefusedCase{"NoUrl", "", "no URL is configured"},
                    RefusedCase{"PlainHttpToAnotherHost",
                                "http://example.com/s/SwitchingState.aspx", "loopback"},
                    RefusedCase{"OtherScheme", "ftp://127.0.0.1/", "\"ftp\" is not https"},
                    RefusedCase{"NotAUrl", "example.com", "not an absolute URL"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST_F(HttpClientTest, KeepsEveryRequestInOrder) {
    SwitchingServerProcess server({{}, "full"});
    ASSERT_TRUE(server.Running());
    auto refused = Client().PostForm("", GameForm());
    auto sent = Client().PostForm(server.Url(), GameForm());
    ASSERT_EQ(Client().Requests().size(), 2u);
    EXPECT_EQ(Client().Requests()[0], refused);
    EXPECT_EQ(Client().Requests()[1], sent);
    EXPECT_EQ(sent->GetState(), engine::HttpRequest::State::Waiting);
    RunUntilDone(h, *sent);
    EXPECT_EQ(sent->GetState(), engine::HttpRequest::State::Finished);
    EXPECT_EQ(sent->RequestBody(), kGameForm);
    EXPECT_EQ(sent->ContentType(), "application/x-www-form-urlencoded");
}

TEST_F(HttpClientTest, RefusesACertificateFileWithoutACertificate) {
    const std::filesystem::path notPem = root / "not-a-certificate.pem";
    std::ofstream(notPem) << "hello";
    EXPECT_THAT(Client().TrustCertificates(notPem), HasSubstr("no PEM certificate"));
    EXPECT_THAT(Client().TrustCertificates(root / "missing.pem"), HasSubstr("cannot read"));
}

// The engine may end with a transfer under way: it is dropped, nothing waits for it.
TEST(HttpClientEndTest, AnEngineEndsWithATransferUnderWay) {
    SwitchingServerProcess server({{}, "never"});
    ASSERT_TRUE(server.Running());
    std::shared_ptr<const engine::HttpRequest> request;
    {
        EngineHarness h;
        request = h.Engine().Service<engine::HttpClient>().PostForm(server.Url(), GameForm());
        h.RunFrames(3);
    }
    EXPECT_FALSE(request->Done());
    EXPECT_EQ(request->Error(), "");
}

}  // namespace
