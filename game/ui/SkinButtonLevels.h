#pragma once
// A level-skin button of the shop (skins 12 to 19): pressing it wears the skin once the hero's
// level (completed levels) reaches `price`; a locked skin ignores the press, silently. Level
// skins never open the new-skin reveal from the shop.
//
// The button's click reaches the copy it belongs to: a copy of the template gets a copy of the
// template's closure, which would press the template, so each button binds its own click to
// its own Purchase() when it wakes.

#include "engine/core/Component.h"

class SkinButtonLevels : public engine::Component {
public:
    // Skin index of this button.
    int index = 0;
    // Completed levels the skin requires: a copy of the skin table's price.
    int price = 0;

    void EarlySetUp() override;

    void Purchase();
};
