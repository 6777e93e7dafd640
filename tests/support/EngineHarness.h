#pragma once
// A fresh engine per test: seeded random, a capturing log, fixed frame times, and (when the
// engine has them) a private store and scripted input. Tests drive frames and assert on state.

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/store/Store.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace testing_support {

class EngineHarness {
public:
    explicit EngineHarness(const engine::EngineSettings& settings = {});
    ~EngineHarness();

    engine::Engine& Engine() { return *engine; }
    engine::CapturingLog& Log() { return log; }
    // The private store of this test (a file in TempDir(), opened at construction).
    engine::Store& Store();
    // Input scripted frame by frame: events given for frame k are read at the start of frame k.
    engine::ScriptedInput& Input();

    // Runs `n` frames of `dt` seconds each.
    void RunFrames(int n, double dt = 1.0 / 60.0);
    // Runs frames of `dt` until `seconds` of frame time have passed (rounded up to whole frames).
    void RunFor(double seconds, double dt = 1.0 / 60.0);
    // Runs frames until `done` holds, yielding the CPU for a millisecond between frames as a real
    // frame would, so work on other threads (a web transfer) moves on; `maxFrames` only stops a
    // wait that never ends. Returns how many frames ran.
    int RunUntil(const std::function<bool()>& done, int maxFrames = 60000);

    // A private directory removed with the harness.
    const std::filesystem::path& TempDir();

private:
    engine::CapturingLog log;
    std::unique_ptr<engine::Engine> engine;
    std::filesystem::path tempDir;
    std::unique_ptr<engine::ScriptedInput> scripted;
};

}  // namespace testing_support
