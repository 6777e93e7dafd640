#pragma once
// The failure screen's restart control: reloads the game scene at once, replaying the same
// level from a score of 0 (the failure already wrote "score" 0 and left "level" as it was).

#include "engine/core/Component.h"

class RestartButton : public engine::Component {
public:
    // Bound to the control's click. Loads "SampleScene" at the end of this frame, then logs.
    void Restart();
};
