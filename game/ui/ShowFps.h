#pragma once
// A frame-rate overlay drawn through the immediate-mode GUI in the top-left corner: two lines,
// the frame time derived from the rate ("16.6667 ms") and the rate ("60 fps"), rebuilt when a
// window of real time (unaffected by the time scale) longer than a quarter second has passed.
// Each window reports its own average; nothing is smoothed across windows.

#include "engine/core/Component.h"

#include <string>

class ShowFps : public engine::Component {
public:
    // Real time since start-up, in seconds.
    void SetUp() override;
    void FrameUpdate() override;
    // Draws the text at (10, 10), 400 x 40 screen pixels, middle-left, with a fresh copy of the
    // skin's label style.
    void OnGui() override;

    // The text drawn: empty until the first window ends.
    const std::string& Text() const { return fpsText; }

    // "<ms> ms\n<fps> fps" with at most four decimals of ms and one of fps.
    static std::string Describe(float fps);

private:
    int frames = 0;
    float timeNow = 0.0f;          // real time of the latest frame, seconds
    float updateInterval = 0.25f;  // window length, seconds
    float lastInterval = 0.0f;     // real time at which the window began, seconds
    float fps = 0.0f;
    std::string fpsText;
};
