#pragma once
// The menus of the game scene, on the screens' canvas:
//  - `menu`, the start menu (MainMenu), which the first drag hides, holding
//    - `mainPanel`: the drag hint, the coins-for-a-video control `VIdeOAD`, the settings button
//      (SettingsButton) whose three sub-buttons open the settings (`SettongsOn`) and the shop
//      (`ShowShop`) and ask for the coins video (`CoinsCallBack`), with its `highlight`; with
//      --debug-coins also the `DebugCoins` control;
//    - `settingsPanel`, inactive: the sound switch (`soundOn` / `soundOff`), the music switch
//      (`musicOn` / `musicOff`) and the back control `SettongsOff`;
//    - `shopPanel`, inactive: the skin shop's panel with its close control `HideShop`; the
//      shop fills the rest;
//  - `RateMenu`, the rate prompt, which hides itself at its early set-up: five star controls
//    `star1` to `star5` (each holding its lit star `starOn1` to `starOn5`), the confirm control
//    `Yes` (hidden until a star is chosen) and the decline control `No`;
//  - the frame-rate overlays asked for by MenuSettings: `FPSDisplay` (a UI text, bottom left)
//    and `ShowFps` (the immediate-mode label, top left).
// Every object a component field refers to is named after the field, every control after the
// operation it triggers. The builder registers the menus' scripted calls.

#include "engine/core/SceneObject.h"

class MenuBuilder {
public:
    struct StartMenu {
        engine::SceneObject* menu = nullptr;       // MainCilinder's `menu`
        engine::SceneObject* shopPanel = nullptr;  // MainMenu's `shopPanel`, inactive
    };

    // The start menu, as the first element of the screens' canvas `canvas` (drawn below them).
    static StartMenu BuildStartMenu(engine::Transform& canvas);
    // The rate prompt on `canvas`, above the screens built before it.
    static engine::SceneObject& BuildRatePrompt(engine::Transform& canvas);
    // The overlays the menu settings ask for, last on `canvas` so they draw over everything.
    static void BuildOverlays(engine::Transform& canvas);
};
