#pragma once
// What makes the cage draw the eye once it is all that is left: on a cage level, with every
// platform of the tower passed and the cage still shut, a beam of light rises from the cage
// (the cage template's inactive child `beaconName`) and a hint text shows on the HUD, both
// pulsing gently. Both go away when the level ends, the hero fails, or during the
// introduction. A cue only: it changes no rule of the level.
//
// Sits on an always-active HUD element; `hint` is the text object it shows and hides.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

#include <string>

class CageCue : public engine::Component {
public:
    engine::Ref<engine::SceneObject> hint;  // scene
    std::string beaconName = "beacon";
    float pulsesPerSecond = 1.2f;

    void FrameUpdate() override;
    void RemapReferences(const engine::CloneMap& map) override;

    // The cue is wanted now (the rule above).
    static bool Due();

private:
    engine::SceneObject* Beacon();

    engine::Ref<engine::SceneObject> beacon;
    float age = 0.0f;  // seconds of game time the cue has shown
};
