#pragma once
// The prompt that asks the player for a star rating. Its scene object is active as built, so
// its early set-up runs at scene start; it hides itself there. While its object is active the
// hero's motion is suspended.
//
// What exists so far: the current instance, hiding at start, Show() and Hide(). Show() has no
// effect by design: nothing in the game makes the prompt visible. The stars, the confirm and
// decline controls with the "rate" key and the store page join this class with the prompt.

#include "engine/core/Component.h"

class RateMenu : public engine::Component {
public:
    // The current prompt, set by its early set-up.
    static engine::Ref<RateMenu> instance;

    void EarlySetUp() override;

    // Called by the hero's set-up at levels 5 and 10; shows nothing.
    void Show() {}
    // Deactivates the prompt's scene object.
    void Hide();
};
