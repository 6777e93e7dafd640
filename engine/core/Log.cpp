/*
 * Delivers each log line to one process-wide sink, or to the console when none is set. Write and
 * SetSink share one mutex, so replacing the sink never overlaps a delivery. CapturingLog installs
 * a sink that stores lines in its heap-held State, then puts the earlier sink back on destruction.
 */
#include "engine/core/Log.h"

#include "engine/core/QuietStderr.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace engine {
namespace {

std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}

Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}

}  // namespace

void Log::StderrSink(LogLevel level, std::string_view line) {
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::string text;
    // Ten spare bytes fit the longest prefix, the 9 characters of "warning: ", plus the newline.
    text.reserve(line.size() + 10);
    text.append(prefix).append(line).push_back('\n');
    QuietStderr::WriteConsole(text);
}

void Log::Write(LogLevel level, std::string_view line) {
    // The lock is held while the sink runs, so a sink must not call Write or SetSink: the mutex is
    // not recursive.
    std::lock_guard lock(SinkMutex());
    if (CurrentSink()) {
        CurrentSink()(level, line);
    } else {
        StderrSink(level, line);
    }
}

void Log::SetSink(Sink sink) {
    std::lock_guard lock(SinkMutex());
    CurrentSink() = std::move(sink);
}

struct CapturingLog::State {
    mutable std::mutex mutex;
    std::vector<std::string> lines;
    Log::Sink previous;
};

CapturingLog::CapturingLog(bool forward) : state(new State) {
    {
        std::lock_guard lock(SinkMutex());
        state->previous = CurrentSink();
    }
    State* s = state;
    Log::SetSink([s, forward](LogLevel level, std::string_view line) {
        {
            std::lock_guard lock(s->mutex);
            s->lines.emplace_back(line);
        }
        if (!forward) return;
        if (s->previous) {
            // Calls the earlier sink directly, since Log::Write would lock the mutex this delivery
            // already holds.
            s->previous(level, line);
        } else {
            Log::StderrSink(level, line);
        }
    });
}

CapturingLog::~CapturingLog() {
    Log::SetSink(std::move(state->previous));
    // SetSink has waited for a delivery in progress, so no later line can reach the state freed
    // here.
    delete state;
}

std::vector<std::string> CapturingLog::Lines() const {
    std::lock_guard lock(state->mutex);
    return state->lines;
}

bool CapturingLog::Contains(std::string_view fragment) const {
    std::lock_guard lock(state->mutex);
    for (const auto& line : state->lines) {
        if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
}

size_t CapturingLog::Count(std::string_view exactLine) const {
    std::lock_guard lock(state->mutex);
    size_t n = 0;
    for (const auto& line : state->lines) n += line == exactLine;
    return n;
}

void CapturingLog::Clear() {
    std::lock_guard lock(state->mutex);
    state->lines.clear();
}

}  // namespace engine
