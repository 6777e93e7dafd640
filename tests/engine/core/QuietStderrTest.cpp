// A quiet section keeps what libraries print to stderr off the console and lets the engine's
// own log lines through. The test points the process's stderr at a file for its duration and
// reads back what arrived.

#include "engine/core/Log.h"
#include "engine/core/QuietStderr.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

// Everything written to the process's stderr (fd 2) while `body` runs.
std::string StderrOf(const std::function<void()>& body) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("quiet-stderr-" + std::to_string(::getpid()) + ".txt");
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int sink = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(saved, 0);
    EXPECT_GE(sink, 0);
    ::dup2(sink, STDERR_FILENO);
    ::close(sink);
    body();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    std::filesystem::remove(file);
    return text.str();
}

// What a library does: straight to the C stream and to the descriptor.
void LibraryPrints(const char* text) {
    std::fprintf(stderr, "%s", text);
    const std::string raw = std::string("raw ") + text;
    [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, raw.data(), raw.size());
}

TEST(QuietStderrTest, LibraryOutputInsideASectionIsDroppedAndLogLinesStillArrive) {
    struct Case {
        const char* what;
        std::function<void()> body;
        std::string expected;
    } cases[] = {
        {"no section: everything arrives",
         [] {
             LibraryPrints("probe\n");
             engine::Log::StderrSink(engine::LogLevel::Warning, "audio: none");
         },
         "probe\nraw probe\nwarning: audio: none\n"},
        {"inside a section only the log line arrives",
         [] {
             engine::QuietStderr quiet;
             LibraryPrints("ALSA lib pcm.c: Unknown PCM default\n");
             engine::Log::StderrSink(engine::LogLevel::Info, "store: ready");
         },
         "store: ready\n"},
        {"nested sections: quiet until the outermost ends",
         [] {
             engine::QuietStderr outer;
             {
                 engine::QuietStderr inner;
                 LibraryPrints("inner\n");
             }
             LibraryPrints("still outer\n");
         },
         ""},
        {"after a section stderr is back",
         [] {
             { engine::QuietStderr quiet; }
             LibraryPrints("after\n");
         },
         "after\nraw after\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StderrOf(c.body), c.expected) << c.what;
    }
}

}  // namespace
