#pragma once
// The skin shop and the new-skin reveal as the state dump shows them (the "menus" section).
//   Shop():   built, open (the panel's own flag), selector [x, y] (anchored, UI units), and
//             buttons: one per skin index with index, kind ("coins" or "levels"), price,
//             usable (by the store and the hero's level now), icon (the name of the sprite the
//             button shows), priceShown, symbolShown (their own active flags) and position
//             [x, y]. Before the shop is first opened in a scene, buttons is empty.
//   Reveal(): open (its own flag), index (last skin shown, -1 for none), iconPosition [x, y],
//             glowScale, glowAngle (degrees about the screen's normal, 0 to 360).
// Each is null when the scene has no shop or no reveal.

#include "engine/core/Engine.h"

#include <nlohmann/json.hpp>

class ShopDump {
public:
    static nlohmann::json Shop(engine::Engine& engine);
    static nlohmann::json Reveal(engine::Engine& engine);
};
