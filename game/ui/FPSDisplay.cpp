/*
 * Sums unscaled frame time and frames until the window is over half a second, then writes their
 * average through Describe and starts both counts again.
 */
#include "game/ui/FPSDisplay.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/ui/NumberPattern.h"

namespace {

constexpr float kWindowSeconds = 0.5f;

}  // namespace

void FPSDisplay::FrameUpdate() {
    ++frames;
    deltaTime += engine::Time::UnscaledDeltaTime();
    if (deltaTime > kWindowSeconds) {
        if (engine::Text* text = label.Get())
            text->text = Describe(deltaTime, frames);
        else
            engine::Log::Error("FPSDisplay: label is not set");
        // Reset even without a label, so the error is logged once per window, not every frame.
        deltaTime = 0.0f;
        frames = 0;
    }
}

std::string FPSDisplay::Describe(float seconds, int frames) {
    // 30 frames in 0.501 s give 16.7 ms and about 59.9 fps. Neither argument may be zero.
    const float ms = seconds / static_cast<float>(frames) * 1000.0f;
    const float fps = static_cast<float>(frames) / seconds;
    return NumberPattern::Format(ms, 1, 1) + " ms (" + NumberPattern::Format(fps, 0, 0) + " fps)";
}

void FPSDisplay::RemapReferences(const engine::CloneMap& map) {
    map.Remap(label);
}
