#pragma once
// While a QuietStderr lives, whatever the process writes to its standard error goes nowhere,
// except the engine's own log lines (Log's stderr sink), which still reach the real standard
// error. It wraps library calls that print their own diagnostics there (SDL's audio drivers
// probing for a device, a windowing library that finds no session): their outcome is reported
// by the caller in one line of its own. Sections nest; only the outermost one redirects.
// Safe to use from any thread, though the redirection is process-wide while it lasts.

#include <string_view>

namespace engine {

class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

    // Writes `text` to the real standard error, inside a quiet section or not.
    static void WriteConsole(std::string_view text);
};

}  // namespace engine
