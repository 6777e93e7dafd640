#pragma once
// The full-screen reveal of a skin the player has just received. Its scene object is active as
// built, so its early set-up runs at scene start; it hides itself there. While its object is
// active the hero's motion is suspended.
//
// What exists so far: the current instance, hiding at start and Hide(); Show(index) is
// accepted and logged but opens nothing yet. The icon drop, the growing and turning glow, the
// new-hero sound and the close control join this class with the reveal.

#include "engine/core/Component.h"

class NewSkinMenu : public engine::Component {
public:
    // The current reveal, set by its early set-up.
    static engine::Ref<NewSkinMenu> instance;

    void EarlySetUp() override;

    // Opens the reveal for skin `index` (see above: not shown yet).
    void Show(int index);
    // Deactivates the reveal's scene object.
    void Hide();
};
