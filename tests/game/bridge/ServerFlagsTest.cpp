// The binary's switching-state server settings: --server-url (or RINGFALL_SERVER_URL; the flag
// wins) takes an https endpoint with the fixed path, --server-ca a PEM certificate; anything
// else stops the start with a usage line and exit code 2.

#include "tests/engine/net/SwitchingServerProcess.h"
#include "tests/support/EngineHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using testing_support::EngineHarness;

// Runs the built program through the shell once per row of the table and compares its exit code
// and stderr with what the row expects. A row gives the arguments and the environment variable;
// the test body swaps the marks CERT and NOTPEM for files it has just made, since their paths are
// not known when the table is written. Accepted rows end with code 0 after two headless frames,
// refused ones with code 2, the row's message and the usage line.
struct FlagsCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // characters GoogleTest allows there.
    const char* name;
    // Goes into the shell command as it stands, so a row quotes what the shell would change, such
    // as the ? in a query.
    std::string args;
    const char* environment;  // RINGFALL_SERVER_URL, or null for none
    int exitCode;
    const char* message;  // in stderr when the start is refused
};

class ServerFlagsTest : public testing::TestWithParam<FlagsCase> {};

// Single quotes for the shell; the cases hold none.
std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

TEST_P(ServerFlagsTest, AcceptsOnlyAnHttpsEndpointWithTheFixedPath) {
    EngineHarness h;
    const std::filesystem::path certificate =
        testing_support::SwitchingServerProcess::MakeCertificate(h.TempDir() / "certificate");
    ASSERT_FALSE(certificate.empty());
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // program reads it.
    std::ofstream(h.TempDir() / "not-a-certificate.pem") << "hello";

    std::string args = GetParam().args;
    // Only the first occurrence of a mark is replaced, and a row without marks keeps its
    // arguments. For example, "--server-ca CERT" keeps its flag and gets the quoted path in place
    // of CERT.
    for (auto [mark, path] : {std::pair{"CERT", certificate},
                              std::pair{"NOTPEM", h.TempDir() / "not-a-certificate.pem"}}) {
        if (size_t at = args.find(mark); at != std::string::npos)
            args.replace(at, std::string(mark).size(), Quoted(path.string()));
    }
    const std::string errFile = (h.TempDir() / "stderr.txt").string();
    // Null removes the variable, so a value set in the shell that runs the tests cannot leak into
    // a row. An empty string is a different case: the variable is then set, but to nothing.
    const std::string environment =
        GetParam().environment ? "env RINGFALL_SERVER_URL=" + Quoted(GetParam().environment)
                               : "env -u RINGFALL_SERVER_URL";
    const std::string command =
        environment + " " + RINGFALL_BINARY + " --headless --frames 2 --data-dir " +
        Quoted(h.TempDir().string()) + " " + args + " >/dev/null 2>" + Quoted(errFile);
    // The result is a wait status, not the exit code, so it must pass WIFEXITED before WEXITSTATUS
    // can be read from it.
    const int status = std::system(command.c_str());
    std::ifstream in(errFile);
    const std::string err{std::istreambuf_iterator<char>(in), {}};

    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), GetParam().exitCode) << command << "\n" << err;
    if (GetParam().exitCode == 2) {
        EXPECT_THAT(err, testing::HasSubstr(GetParam().message));
        EXPECT_THAT(err, testing::HasSubstr("usage: ringfall"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerFlagsTest,
    testing::Values(
        FlagsCase{"NoServer", "", nullptr, 0, ""},
        FlagsCase{"Https", "--server-url https://example.com/s/SwitchingState.aspx", nullptr, 0,
                  ""},
        FlagsCase{"HttpsWithPortAndQuery",
                  "--server-url 'https://example.com:8443/s/SwitchingState.aspx?a=1'", nullptr, 0,
                  ""},
        FlagsCase{"PlainHttpToLoopback", "--server-url http://127.0.0.1:9/s/SwitchingState.aspx",
                  nullptr, 0, ""},
        FlagsCase{"OtherPath", "--server-url https://example.com/s/Other.aspx", nullptr, 2,
                  "the path must be /s/SwitchingState.aspx"},
        FlagsCase{"NoPath", "--server-url https://example.com", nullptr, 2,
                  "the path must be /s/SwitchingState.aspx"},
        FlagsCase{"PlainHttpToAnotherHost", "--server-url http://example.com/s/SwitchingState.aspx",
                  nullptr, 2, "loopback address only"},
        FlagsCase{"OtherScheme", "--server-url ftp://example.com/s/SwitchingState.aspx", nullptr, 2,
                  "is not https"},
        FlagsCase{"NotAUrl", "--server-url example.com/s/SwitchingState.aspx", nullptr, 2,
                  "is not a server URL"},
        FlagsCase{"EmptyUrl", "--server-url ''", nullptr, 2, "is not a server URL"},
        FlagsCase{"FromTheEnvironment", "", "https://example.com/s/SwitchingState.aspx", 0, ""},
        FlagsCase{"BadInTheEnvironment", "", "https://example.com/other", 2, "RINGFALL_SERVER_URL"},
        // the flag wins: the variable is not read at all
        FlagsCase{"FlagWinsOverTheEnvironment",
                  "--server-url https://example.com/s/SwitchingState.aspx", "ftp://x/y", 0, ""},
        FlagsCase{"EmptyEnvironmentIsNone", "", "", 0, ""},
        FlagsCase{"Certificate", "--server-ca CERT", nullptr, 0, ""},
        FlagsCase{"CertificateMissing", "--server-ca /nonexistent/ca.pem", nullptr, 2,
                  "--server-ca"},
        FlagsCase{"CertificateNotPem", "--server-ca NOTPEM", nullptr, 2, "no PEM certificate"}),
    [](const testing::TestParamInfo<FlagsCase>& info) { return info.param.name; });

}  // namespace
