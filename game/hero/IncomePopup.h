#pragma once
// The score popup's own animation ("+5", "+00:05"): every time its object becomes active it
// rises and fades out over `seconds`. The hero only makes a copy, sets its text and destroys it;
// it moves nothing itself.

#include "engine/core/Component.h"

class IncomePopup : public engine::Component {
public:
    float rise = 50.0f;    // UI units upwards
    float seconds = 0.9f;  // of the rise and the fade

    void OnEnable() override;
};
