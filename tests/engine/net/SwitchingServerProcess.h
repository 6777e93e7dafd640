#pragma once
// The local switching-state server (tools/switching/switching_server.py) as a child process of
// a test: it listens on a free loopback port, over HTTPS with a certificate made at run time
// (or plain HTTP), and reports every request it saw as one JSON line.

#include <nlohmann/json.hpp>

#include <sys/types.h>
#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

class SwitchingServerProcess {
public:
    struct Options {
        // Empty: plain HTTP. Otherwise DIR/cert.pem and DIR/key.pem (MakeCertificate).
        std::filesystem::path certificateDir;
        std::string answer = "full";  // the answer when a request's query names none
    };

    // Writes a new self-signed certificate for 127.0.0.1 (DIR/cert.pem, DIR/key.pem) and
    // returns the certificate's path.
    static std::filesystem::path MakeCertificate(const std::filesystem::path& dir);

    // Starts the server and waits for the port it listens on.
    explicit SwitchingServerProcess(const Options& options);
    ~SwitchingServerProcess();
    SwitchingServerProcess(const SwitchingServerProcess&) = delete;
    SwitchingServerProcess& operator=(const SwitchingServerProcess&) = delete;

    bool Running() const { return port > 0; }
    int Port() const { return port; }
    // The endpoint, with "?answer=NAME" when `answer` is given.
    std::string Url(std::string_view answer = {}, std::string_view path = {}) const;

    // The next request the server saw ({"path", "contentType", "body", "answer", "problem"}),
    // or null when none arrives within a generous guard (the server is stuck or gone).
    nlohmann::json NextRequest();

private:
    // The next line of the server's output, or nothing after the guard.
    bool ReadLine(std::string& line);

    pid_t pid = -1;
    int output = -1;  // the read end of the server's stdout
    int input = -1;   // the write end of its stdin: closing it stops the server
    std::string buffered;
    int port = 0;
    bool https = false;
};

}  // namespace testing_support
