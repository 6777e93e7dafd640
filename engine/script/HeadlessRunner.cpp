/*
 * Advances the engine frame by frame with caller-supplied times and stops once a quit is
 * requested.
 */
#include "engine/script/HeadlessRunner.h"

namespace engine {

bool HeadlessRunner::Step(double dt) {
    if (engine.QuitRequested()) return false;
    engine.Frame(dt);
    ++frames;
    // Asked again because the frame itself may request the quit; that frame still counts, though
    // Step returns false.
    return !engine.QuitRequested();
}

uint64_t HeadlessRunner::RunFrames(uint64_t n, double dt) {
    uint64_t ran = 0;
    while (ran < n && !engine.QuitRequested()) {
        // The result can be ignored, as the loop condition checks for a quit before the next
        // frame.
        Step(dt);
        ++ran;
    }
    return ran;
}

uint64_t HeadlessRunner::RunFrames(const std::vector<double>& dts) {
    uint64_t ran = 0;
    for (double dt : dts) {
        if (engine.QuitRequested()) break;
        Step(dt);
        ++ran;
    }
    return ran;
}

}  // namespace engine
