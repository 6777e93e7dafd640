#pragma once
// The score popup's own animation ("+5", "+00:05"): every time its object becomes active it
// rises and fades out over `seconds`. The hero only makes a copy, sets its text and destroys it;
// it moves nothing itself.
//
// Popups of a chain come a few frames apart, faster than one rises out of the next one's way,
// so the live popups under one parent stack: a new one takes the lowest place and pushes every
// older one up by one `stackStep`. Only `visibleStack` places are shown; a popup pushed past the
// last one fades out at once, so a long chain never smears over the score.

#include "engine/core/Component.h"

#include <glm/glm.hpp>

class IncomePopup : public engine::Component {
public:
    float rise = 36.0f;       // UI units upwards
    float seconds = 0.9f;     // of the rise and the fade
    float stackStep = 30.0f;  // UI units between two stacked popups, about one line
    int visibleStack = 3;     // places shown, the newest popup's included

    void OnEnable() override;
    void OnDisable() override;
    void FrameUpdate() override;

    // This popup's place in the stack: 0 while it is the newest.
    int StackPlace() const { return place; }

private:
    void PushUp();

    glm::vec2 start{0.0f};  // anchored position when it appeared
    float age = 0.0f;       // seconds of game time since it appeared
    float lift = 0.0f;      // shown stack offset, UI units, easing towards place x stackStep
    int place = 0;
    bool showing = false;
};
