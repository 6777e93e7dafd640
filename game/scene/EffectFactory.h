#pragma once
// The effects of the tower's destruction and of the units, built in code: the flames of the
// fiery pieces of a smashed platform (one template per kind of smash, each a particle system
// that emits from the surface of the piece it is put on), the flame a fireball carries (on a
// child, so it can be left behind when the fireball ends) and the casting pulse of a mage (its
// animation controller's "fire" state).

#include "engine/core/Prefab.h"
#include "engine/core/SceneObject.h"

class EffectFactory {
public:
    // Speed flag: a smash right after a bounce (hot, golden). Row flag alone: the later smashes
    // of a chain or a speed bonus (red embers).
    static engine::Prefab SpeedFlames();
    static engine::Prefab RowFlames();
    // Adds the "flame" child with its particle system to a fireball template.
    static void AddFireballFlame(engine::SceneObject& fireball);
    // Adds the animation controller whose "fire" state pulses the mage's orb while it throws.
    static void AddMageCasting(engine::SceneObject& mage);
};
