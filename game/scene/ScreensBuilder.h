#pragma once
// The ad managers (the bridge AdsManagerInfo and the facade AdsAnaliticsManager) and the menus
// and screens of the game scene, on a canvas of their own drawn over the HUD:
//  - `menu`, the start menu (MainMenu) with its main, settings and shop panels (MenuBuilder;
//    the skin shop inside the shop panel: ShopBuilder);
//  - `finishMenu`, the level-complete screen (NextLevelMenu), inactive, with `finishLabel`;
//  - `GameOverMenu`, the failure screen (GameOverMenu), inactive, with the revive offer
//    `video` holding the revive control `Revive`, and the restart control `RestartButton`;
//  - the new-skin reveal (RevealBuilder) and the rate prompt (MenuBuilder), which hide themselves at their
//    early set-up, and the frame-rate overlays the menu settings ask for.
// Every object a component field refers to is named after the field, every control after the
// class or operation it triggers. The builder also registers the scripted calls of the
// screens and makes scripted clicks land on the UI.

#include "engine/core/SceneObject.h"

class ScreensBuilder {
public:
    struct Screens {
        engine::SceneObject* menu = nullptr;          // the start menu
        engine::SceneObject* shopPanel = nullptr;     // the skin shop's panel, inactive
        engine::SceneObject* finishMenu = nullptr;    // the level-complete screen
        engine::SceneObject* GameOverMenu = nullptr;  // the failure screen
    };

    // The ad managers, at the root of the scene being built. Build them before the hero, so
    // their set-ups run first: the hero's set-up may already ask the facade for an interstitial.
    static void BuildManagers();
    // The canvas with the menus and screens listed above, at the root of the scene being built.
    static Screens Build();
};
