/*
 * Static access to the TimeState of the current engine, which is looked up on each call. DeltaTime
 * and GameTime switch to the fixed-step values while a fixed step runs, so the same code can serve
 * both kinds of update.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
TimeState& State() { return Engine::Current().time; }
}  // namespace

float Time::DeltaTime() {
    const TimeState& t = State();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::UnscaledDeltaTime() { return State().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return State().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) { State().fixedDeltaTime = seconds; }
float Time::TimeScale() { return State().timeScale; }
// A negative scale becomes 0, which stops scaled time instead of reversing it.
void Time::SetTimeScale(float scale) { State().timeScale = scale < 0 ? 0 : scale; }
double Time::GameTime() {
    const TimeState& t = State();
    return t.inFixedStep ? t.fixedTime : t.time;
}
double Time::UnscaledTime() { return State().unscaledTime; }
double Time::RealtimeSinceStartup() { return State().realtimeSinceStartup; }
uint64_t Time::FrameCount() { return State().frameCount; }
bool Time::InFixedStep() { return State().inFixedStep; }

}  // namespace engine
