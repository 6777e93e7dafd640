#pragma once
// A fresh engine per test: seeded random, a capturing log, fixed frame times, and (when the
// engine has them) a private store and scripted input. Tests drive frames and assert on state.

#include "engine/core/Core.h"

#include <filesystem>
#include <memory>

namespace testing_support {

class EngineHarness {
public:
    explicit EngineHarness(const engine::EngineSettings& settings = {});
    ~EngineHarness();

    engine::Engine& Engine() { return *engine; }
    engine::CapturingLog& Log() { return log; }

    // Runs `n` frames of `dt` seconds each.
    void RunFrames(int n, double dt = 1.0 / 60.0);
    // Runs frames of `dt` until `seconds` of frame time have passed (rounded up to whole frames).
    void RunFor(double seconds, double dt = 1.0 / 60.0);

    // A private directory removed with the harness.
    const std::filesystem::path& TempDir();

private:
    engine::CapturingLog log;
    std::unique_ptr<engine::Engine> engine;
    std::filesystem::path tempDir;
};

}  // namespace testing_support
