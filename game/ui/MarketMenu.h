#pragma once
// The skin shop's controller, on the shop panel, which is inactive at scene start.
//
// What exists so far: the current instance, which the hero reads to know whether the shop is
// open (it stays null until the panel is first opened). The shop's buttons, prices, purchases
// and skin selection join this class with the shop.

#include "engine/core/Component.h"

class MarketMenu : public engine::Component {
public:
    // The current shop, set when its panel is first opened; null before.
    static engine::Ref<MarketMenu> instance;

    void EarlySetUp() override;
};
