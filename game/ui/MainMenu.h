#pragma once
// The menu on screen when a level starts (the drag input takes it off the screen at the first
// drag), and the entry point through which other parts open the new-skin reveal.
//
// What exists so far: the current instance and FunfairSkin. The panels (main, settings, shop),
// the sound and music switches with their stored settings, the interstitial requests when the
// settings or the shop open, and the debug coins join this class with the menus.

#include "engine/core/Component.h"

class MainMenu : public engine::Component {
public:
    // The current main menu, set by its early set-up.
    static engine::Ref<MainMenu> instance;

    void EarlySetUp() override;

    // Opens the new-skin reveal for skin `index` (NewSkinMenu.instance.Show).
    void FunfairSkin(int index);
};
