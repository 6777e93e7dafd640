#pragma once
// The frame loop without a window or audio device: the same engine frame, with input fed by a
// script or a test and no rendering. Used by tests, bots, benchmarks and `--headless`.

#include "engine/core/Engine.h"

#include <cstdint>
#include <vector>

namespace engine {

class HeadlessRunner {
public:
    explicit HeadlessRunner(Engine& engine) : engine(engine) { engine.SetRendering(false); }

    // One frame of `dt` seconds. Returns false once the game asked to quit.
    bool Step(double dt);
    // Up to `n` frames of `dt` each; stops early when the game quits. Returns frames run.
    uint64_t RunFrames(uint64_t n, double dt);
    // One frame per entry of `dts` (a recorded session's frame times).
    uint64_t RunFrames(const std::vector<double>& dts);

    uint64_t FramesRun() const { return frames; }

private:
    Engine& engine;
    uint64_t frames = 0;
};

}  // namespace engine
