// The "server" section of the state dump: the switching-state request as it waits and once
// the local server has answered.

#include "engine/net/HttpClient.h"
#include "engine/script/DebugRegistry.h"
#include "game/bridge/AdsManagerInfo.h"
#include "game/bridge/Const.h"
#include "game/debug/GameDumpSections.h"
#include "tests/engine/net/SwitchingServerProcess.h"
#include "tests/support/EngineHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace {

using testing::HasSubstr;
using testing_support::EngineHarness;
using testing_support::SwitchingServerProcess;

// Starts one switching-state request against a local server and compares the dump's "server"
// section before and after the answer. The certificate is made first, because the server runs from
// the directory that holds it, and the client must trust it before anything is sent. The dump
// sections are registered on the same engine that owns the client. Between the two dumps only
// RunUntil moves the request on.
TEST(ServerDumpTest, TheDumpShowsTheRequest) {
    EngineHarness h;
    const std::filesystem::path root = h.TempDir() / "certificate";
    const std::filesystem::path certificate = SwitchingServerProcess::MakeCertificate(root);
    ASSERT_FALSE(certificate.empty());
    SwitchingServerProcess server({root, "no-data"});
    ASSERT_TRUE(server.Running());
    engine::HttpClient& client = h.Engine().Service<engine::HttpClient>();
    ASSERT_EQ(client.TrustCertificates(certificate), "");
    Const::SetServerUrl(server.Url());
    RegisterGameDumpSections(h.Engine());
    auto& registry = h.Engine().Service<engine::DebugRegistry>();

    // A closed bridge sends nothing of its own: the request started here is the only one.
    AdsManagerInfo* bridge = nullptr;
    {
        engine::ConstructionScope scope;
        bridge = &engine::SceneObject::Create("AdsManagerInfo").AddComponent<AdsManagerInfo>();
        bridge->isOpen = false;
    }
    // The coroutine is started by hand and no RunUntil comes before the first dump, so the request
    // is still seen waiting, with nothing received.
    h.Engine().StartCoroutine(*bridge, bridge->RequestServer());
    // Printing and parsing again checks the values as a reader of the dump's text would get them.
    nlohmann::json waiting = nlohmann::json::parse(registry.Dump()["server"].dump());
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0]["url"], server.Url());
    EXPECT_EQ(waiting[0]["body"], "gameid=1061&platid=1117&versionnumber=1100");
    EXPECT_EQ(waiting[0]["contentType"], "application/x-www-form-urlencoded");
    EXPECT_EQ(waiting[0]["state"], "waiting");
    EXPECT_EQ(waiting[0]["error"], "");
    EXPECT_EQ(waiting[0]["received"], "");

    // The size check above makes front() this test's request; the reference is used until the last
    // checks, so the client must keep the request after it is done.
    const engine::HttpRequest& request = *client.Requests().front();
    h.RunUntil([&] { return request.Done(); });
    nlohmann::json finished = nlohmann::json::parse(registry.Dump()["server"].dump());
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0]["state"], "finished");
    EXPECT_EQ(finished[0]["error"], "");
    EXPECT_EQ(finished[0]["received"], request.Body());
    EXPECT_THAT(finished[0]["received"].get<std::string>(), HasSubstr("Versionnumber"));
}

}  // namespace
