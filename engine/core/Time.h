#pragma once
// Frame and fixed-step time of the current engine. Frame time is scaled by the global time
// scale; inside a fixed step, DeltaTime() is the fixed step length.

#include <cstdint>

namespace engine {

struct TimeState {
    double time = 0;                  // game time (scaled), seconds, at the current frame
    double fixedTime = 0;             // game time of the current fixed step
    double unscaledTime = 0;          // sum of unscaled frame times
    double realtimeSinceStartup = 0;  // seconds since the engine started
    float deltaTime = 0;              // scaled frame time of the current frame
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    // A longer frame advances game time by this much only (the rest is dropped), so a stall
    // never turns into a burst of hundreds of fixed steps.
    float maximumDeltaTime = 1.0f / 3.0f;
    bool inFixedStep = false;
    double fixedAccumulator = 0;
    uint64_t frameCount = 0;
    uint64_t fixedStepCount = 0;
};

class Time {
public:
    static float DeltaTime();  // the fixed step length inside a fixed step
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float TimeScale();
    static void SetTimeScale(float scale);
    static double GameTime();  // the fixed step's time inside a fixed step
    static double UnscaledTime();
    static double RealtimeSinceStartup();
    static uint64_t FrameCount();
    static bool InFixedStep();
};

}  // namespace engine
