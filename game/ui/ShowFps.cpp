/*
 * Counts frames until a window of real time ends, then rebuilds the text that OnGui draws on every
 * call.
 */
#include "game/ui/ShowFps.h"

#include "engine/core/Time.h"
#include "engine/ui/Gui.h"
#include "game/ui/NumberPattern.h"

#include <algorithm>

namespace {

// Keeps the millisecond value finite when a window counted no time at all.
constexpr float kMinFps = 0.00001f;
const engine::Rect kArea{10.0f, 10.0f, 400.0f, 40.0f};

float RealTime() {
    return static_cast<float>(engine::Time::RealtimeSinceStartup());
}

}  // namespace

void ShowFps::SetUp() {
    lastInterval = RealTime();
    frames = 0;
}

void ShowFps::FrameUpdate() {
    ++frames;
    timeNow = RealTime();
    // The frame that crosses the limit is counted, and the rate uses the window's real length: 13
    // frames in 0.26 s give 50 fps.
    if (timeNow > lastInterval + updateInterval) {
        fps = static_cast<float>(frames) / (timeNow - lastInterval);
        fpsText = Describe(fps);
        frames = 0;
        lastInterval = timeNow;
    }
}

std::string ShowFps::Describe(float fps) {
    // 50 fps gives 20 ms; a rate of 0 is raised to kMinFps here only, so the fps line still shows
    // 0.
    const float ms = 1000.0f / std::max(fps, kMinFps);
    return NumberPattern::Format(ms, 0, 4) + " ms\n" + NumberPattern::Format(fps, 0, 1) + " fps";
}

void ShowFps::OnGui() {
    engine::GuiStyle style = engine::Gui::Skin().label;
    style.alignment = engine::TextAnchor::MiddleLeft;
    engine::Gui::Label(kArea, fpsText, style);
}
