#pragma once
// A decorative spin at a constant rate about the object's own axes, degrees per second, applied
// every fixed step z first, then x, then y.

#include "engine/core/Component.h"

class rotate : public engine::Component {
public:
    float speedX = 10.0f;
    float speedY = 10.0f;
    float speedZ = 10.0f;

    void FixedStep() override;
};
