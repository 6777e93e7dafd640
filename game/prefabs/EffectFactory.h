#pragma once
// The effects the units carry, built in code: the flame of a fireball (on a child, so the tower
// can leave it behind when the fireball ends) and the casting pulse of a mage (its animation
// controller's "fire" state).

#include "engine/core/SceneObject.h"

class EffectFactory {
public:
    // Adds the "flame" child with its particle system to a fireball template.
    static void AddFireballFlame(engine::SceneObject& fireball);
    // Adds the animation controller whose "fire" state pulses the mage's orb once it throws.
    static void AddMageCasting(engine::SceneObject& mage);
};
