#pragma once
// A frame-rate overlay in a UI text of the scene: one line, the average frame time measured
// directly and the rate ("16.7 ms (60 fps)"), written when more than half a second of unscaled
// frame time has been counted. Until then the label keeps its authored text.

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

#include <string>

class FPSDisplay : public engine::Component {
public:
    engine::Ref<engine::Text> label;  // scene: where the line is written

    void FrameUpdate() override;
    void RemapReferences(const engine::CloneMap& map) override;

    // "<ms> ms (<fps> fps)": the average frame time with one decimal, the rate with none.
    static std::string Describe(float seconds, int frames);

private:
    float deltaTime = 0.0f;  // unscaled frame time of the window, seconds
    int frames = 0;
};
