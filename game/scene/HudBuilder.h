#pragma once
// The in-play HUD, on a canvas of its own under the screens (360 x 640 UI units, portrait):
//
//   top row     currentLevelLabel (disc)  progress bar: fill (0..180 units wide)  nextLevelLabel
//               percentLabel under the bar ("N% 完成率")
//   normalView  scoreLabel, bestLabel ("最高分: N")
//   timerView   timerText ("00:30") over its gauge timerFill (bonus levels)
//   top right   coinsLabel beside a coin
//   scoreIncomeTemplate  the inactive popup ("+N", "+00:05") that rises and fades
//   bubble      the speech bubble of the opening camera sequence
//
// Nothing here catches the pointer, so a drag anywhere over the HUD turns the tower. Every
// object a component field refers to is named after the field.

#include "engine/core/SceneObject.h"

class Player;

class HudBuilder {
public:
    // Width of the progress bar's fill when full, UI units.
    static constexpr float kProgressWidth = 180.0f;

    struct Hud {
        engine::SceneObject* fill = nullptr;          // the progress bar's fill (Image)
        engine::SceneObject* percentLabel = nullptr;  // the progress text (Text)
    };

    // Builds the HUD and wires the hero's fields, and lets the content's GameConfig ask the hero
    // whether the introduction is played; the tower's progress objects are returned.
    static Hud Build(Player& player);
};
