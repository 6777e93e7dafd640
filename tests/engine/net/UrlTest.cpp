// Where a request may go: https anywhere, plain http to a loopback address only, nothing else.

#include "engine/net/Url.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One row of the table. `url` is a std::string so that it can hold a NUL byte, and `name` becomes
// the test's suffix, so it must be unique and use characters that gtest accepts.
struct UrlCase {
    const char* name;
    std::string url;
    bool allowed;
};

class RequestUrlTest : public testing::TestWithParam<UrlCase> {};

TEST_P(RequestUrlTest, AllowsHttpsAndLoopbackHttpOnly) {
    // The check answers with the reason for a refusal, so an empty string means the URL is
    // allowed. The reason is printed when a case fails.
    const std::string why = engine::CheckRequestUrl(GetParam().url);
    EXPECT_EQ(why.empty(), GetParam().allowed) << GetParam().url << ": " << why;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RequestUrlTest,
    testing::Values(UrlCase{"Https", "https://example.com/s/SwitchingState.aspx", true},
                    UrlCase{"HttpsUpperCaseScheme", "HTTPS://example.com/", true},
                    UrlCase{"HttpsWithPortAndQuery", "https://127.0.0.1:8443/a?b=c", true},
                    UrlCase{"HttpLoopback", "http://127.0.0.1:8080/s/SwitchingState.aspx", true},
                    // all of 127.0.0.0/8 is the loopback net
                    UrlCase{"HttpLoopbackNet", "http://127.3.2.1/", true},
                    UrlCase{"HttpLoopbackV6", "http://[::1]:8080/", true},
                    UrlCase{"HttpLocalhost", "http://localhost:8080/", true},
                    UrlCase{"HttpPublicHost", "http://example.com/s/SwitchingState.aspx", false},
                    UrlCase{"HttpPrivateAddress", "http://10.0.0.1/", false},
                    UrlCase{"HttpAnyAddress", "http://0.0.0.0/", false},
                    // a host name that merely starts like a loopback address
                    UrlCase{"HttpLookalikeHost", "http://127.0.0.1.example.com/", false},
                    UrlCase{"HttpLookalikeLocalhost", "http://localhost.example.com/", false},
                    // credentials before the host do not make it loopback
                    UrlCase{"HttpUserInfo", "http://127.0.0.1@example.com/", false},
                    UrlCase{"OtherScheme", "ftp://127.0.0.1/", false},
                    UrlCase{"FileScheme", "file:///etc/passwd", false}, UrlCase{"Empty", "", false},
                    UrlCase{"NoScheme", "example.com/s/SwitchingState.aspx", false},
                    UrlCase{"NotAUrl", "https://", false},
                    UrlCase{"NulInside", std::string("https://example.com\0.evil/", 26), false}),
    [](const testing::TestParamInfo<UrlCase>& info) { return info.param.name; });

// Pins down how the parser normalises: the scheme comes back in lower case, the path stops before
// the query, an IPv6 host loses its brackets, and a missing path becomes "/".
TEST(UrlTest, PartsOfAnAddress) {
    std::optional<engine::Url> url =
        engine::ParseUrl("HTTPS://Example.com:8443/s/SwitchingState.aspx?x=1");
    // ASSERT rather than EXPECT, because the lines below dereference the optional.
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme, "https");
    EXPECT_EQ(url->path, "/s/SwitchingState.aspx");
    std::optional<engine::Url> bare = engine::ParseUrl("https://[::1]");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->host, "::1");
    EXPECT_EQ(bare->path, "/");
}

}  // namespace
