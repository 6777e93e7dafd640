// Opening a URI: every URI is recorded in order, on the engine it was asked of, and handed to
// the installed handler as it is; without a handler it is only recorded.

#include "engine/core/UriLauncher.h"
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(UriLauncherTest, RecordsEveryUriAndPassesItToTheHandlerUnchanged) {
    testing_support::EngineHarness h;
    engine::UriLauncher& launcher = h.Engine().Service<engine::UriLauncher>();
    const std::vector<std::string> uris = {
        "market://details?id=org.example.game",
        "https://example.org/a b;$(x)`y`&z",  // passed as one value: nothing is interpreted
        "market://details?id=org.example.game",
    };
    engine::UriLauncher::Open(uris[0]);  // no handler yet: only recorded
    std::vector<std::string> handled;
    launcher.SetHandler([&handled](const std::string& uri) { handled.push_back(uri); });
    engine::UriLauncher::Open(uris[1]);
    engine::UriLauncher::Open(uris[2]);
    launcher.SetHandler({});
    engine::UriLauncher::Open("after");

    EXPECT_EQ(handled, (std::vector<std::string>{uris[1], uris[2]}));
    std::vector<std::string> all = uris;
    all.push_back("after");
    EXPECT_EQ(launcher.Opened(), all);
}

TEST(UriLauncherTest, EachEngineKeepsItsOwnRecord) {
    {
        testing_support::EngineHarness first;
        engine::UriLauncher::Open("first://a");
        EXPECT_EQ(first.Engine().Service<engine::UriLauncher>().Opened().size(), 1u);
    }
    testing_support::EngineHarness second;
    EXPECT_TRUE(second.Engine().Service<engine::UriLauncher>().Opened().empty());
}

}  // namespace
