#pragma once
// The engine log: one line per call, delivered to the current sink (stderr on desktop,
// the platform log on Android, a capturing sink in tests). Safe to call from any thread.

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    // A sink receives one complete line (no trailing newline) per call.
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view line) { Write(LogLevel::Info, line); }
    static void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
    static void Error(std::string_view line) { Write(LogLevel::Error, line); }

    template <typename... Args>
    static void Infof(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Warningf(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Errorf(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
    }

    static void Write(LogLevel level, std::string_view line);

    // Replaces the sink; an empty function restores the stderr sink.
    static void SetSink(Sink sink);
    static void StderrSink(LogLevel level, std::string_view line);
};

// Collects every line while it lives, then restores the previous sink. For tests.
class CapturingLog {
public:
    // With forward = true every line also goes on to the sink that was current before.
    explicit CapturingLog(bool forward = false);
    ~CapturingLog();
    CapturingLog(const CapturingLog&) = delete;
    CapturingLog& operator=(const CapturingLog&) = delete;

    std::vector<std::string> Lines() const;
    bool Contains(std::string_view fragment) const;
    size_t Count(std::string_view exactLine) const;
    void Clear();

private:
    struct State;
    State* state;
};

}  // namespace engine
