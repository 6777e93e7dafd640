#pragma once
// A place on a platform where a unit may stand, on a transform listed in the platform's
// `unitLocations`.

#include "engine/core/Component.h"

class Location : public engine::Component {
public:
    // Arc about the tower axis a unit placed here walks before turning back, degrees;
    // 360 is one full turn.
    float distance = 360.0f;
};
