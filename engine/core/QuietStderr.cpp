/*
 * Silences the process's standard error while sections are open. The outermost section saves a
 * duplicate of the descriptor and points the original at /dev/null; the last one to close restores
 * it. WriteConsole goes through the saved duplicate meanwhile, and one mutex guards the shared
 * depth and descriptor.
 */
#include "engine/core/QuietStderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

struct Redirection {
    std::mutex mutex;
    int depth = 0;
    int console = -1;  // the real standard error while redirected
};

Redirection& State() {
    static Redirection state;
    return state;
}

void WriteAll(int fd, std::string_view text) {
    // A write may accept only part of the text, so the loop goes on with the rest.
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n <= 0)
            return;  // nowhere to report a failing standard error
        text.remove_prefix(static_cast<size_t>(n));
    }
}

}  // namespace

QuietStderr::QuietStderr() {
    Redirection& s = State();
    std::lock_guard lock(s.mutex);
    if (s.depth++ > 0)
        return;
    std::fflush(stderr);
    const int console = ::dup(STDERR_FILENO);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (console >= 0 && nowhere >= 0 && ::dup2(nowhere, STDERR_FILENO) >= 0) {
        s.console = console;
    } else if (console >= 0) {
        ::close(console);  // stays loud rather than lose the real standard error
    }
    if (nowhere >= 0)
        ::close(nowhere);
}

QuietStderr::~QuietStderr() {
    Redirection& s = State();
    std::lock_guard lock(s.mutex);
    // A negative console means the redirection never took hold, so there is nothing to restore.
    if (--s.depth > 0 || s.console < 0)
        return;
    // Flushed before the restore, so leftover buffered text still goes to /dev/null.
    std::fflush(stderr);
    ::dup2(s.console, STDERR_FILENO);
    ::close(s.console);
    s.console = -1;
}

void QuietStderr::WriteConsole(std::string_view text) {
    Redirection& s = State();
    std::lock_guard lock(s.mutex);
    if (s.console >= 0) {
        WriteAll(s.console, text);
    } else {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    }
}

}  // namespace engine
