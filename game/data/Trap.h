#pragma once
// On every deadly part of a platform, and on the collider objects of units and fireballs.

#include "engine/core/Component.h"

class Trap : public engine::Component {
public:
    // Stands up from the platform: a shielded hero that hits it is turned away from it.
    bool isHigh = false;

    // Sets the bool parameter "fire" of the animation controller on this object to false
    // (nothing happens without one). The trap's own animation may call it.
    void ResetFire();
};
