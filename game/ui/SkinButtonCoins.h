#pragma once
// A coin-skin button of the shop (skins 0 to 11): pressing it wears an owned skin, or buys the
// skin when the hero has at least `price` coins and then wears it and opens the new-skin
// reveal. Too few coins: the press is ignored, silently.
//
// The button's click reaches the copy it belongs to: a copy of the template gets a copy of the
// template's closure, which would press the template, so each button binds its own click to
// its own Purchase() when it wakes.

#include "engine/core/Component.h"

class SkinButtonCoins : public engine::Component {
public:
    // Skin index of this button.
    int index = 0;
    // Coins the skin costs: a copy of the skin table's price (skin 0 is never charged).
    int price = 0;

    void EarlySetUp() override;

    void Purchase();
};
