#pragma once
// The menu on screen when a level starts (the drag input takes it off the screen at the first
// drag). It switches between the main panel, the settings panel and the shop panel, turns sound
// effects and music on and off and keeps both choices in the store ("sound", "music"), asks for
// an interstitial when the settings or the shop open, and is the entry point through which other
// parts open the new-skin reveal. Every scene field is set by the scene builder; a field left
// unset is skipped with an error line, never dereferenced.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

class MainMenu : public engine::Component {
public:
    // The current main menu, set by its early set-up.
    static engine::Ref<MainMenu> instance;

    engine::Ref<engine::SceneObject> mainPanel;      // scene
    engine::Ref<engine::SceneObject> settingsPanel;  // scene
    engine::Ref<engine::SceneObject> shopPanel;      // scene: the skin shop's panel
    engine::Ref<engine::SceneObject> soundOn;        // scene: shown while effects are on
    engine::Ref<engine::SceneObject> soundOff;       // scene: shown while effects are off
    engine::Ref<engine::SceneObject> musicOn;        // scene: shown while music is on
    engine::Ref<engine::SceneObject> musicOff;       // scene: shown while music is off

    void EarlySetUp() override;
    // Applies the stored settings: a stored 1 switches on, anything else switches off (and is
    // written back as 0 by the switch).
    void SetUp() override;

    // Each switch changes its indicator pair, writes the store and reaches its manager in the
    // one call.
    void SoundOn();
    void SoundOff();
    void MusicOn();
    void MusicOff();

    // Main panel out, settings panel in, then an interstitial request.
    void SettongsOn();
    // Settings panel out, main panel in.
    void SettongsOff();
    // Shop panel in, "OpenShopScreen-------------", then an interstitial request.
    void ShowShop();
    // Shop panel out, "CloseShopScreen-------------".
    void HideShop();

    // Opens the new-skin reveal for skin `index` (NewSkinMenu.instance.Show).
    void FunfairSkin(int index);
    // Adds 1000 coins through the hero's coin update.
    void DebugCoins();

    void RemapReferences(const engine::CloneMap& map) override;

    static constexpr int kDebugCoins = 1000;

private:
    // Shows `shown`, hides `hidden`; `what` names the pair in the error line of a missing one.
    static void Indicate(engine::SceneObject* hidden, engine::SceneObject* shown, const char* what);
    // The interstitial of the settings and the shop; its completion does nothing.
    static void RequestInterstitial(const char* what);
};
