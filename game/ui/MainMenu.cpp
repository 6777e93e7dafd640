/*
 * Turns menu calls into panel changes, stored settings, interstitial requests and a coin grant.
 * Start-up sends the stored sound and music values through the same four switches that later
 * changes use, so indicator, store and audio manager are handled in one place. The audio managers,
 * ad bridge, reveal and hero are looked up through their instance references at the moment of each
 * call. A missing one costs an error line and the step that needed it, while work already done in
 * that call stands.
 */
#include "game/ui/MainMenu.h"

#include "engine/core/Log.h"
#include "engine/store/Prefs.h"
#include "game/audio/Music.h"
#include "game/audio/SoundManager.h"
#include "game/bridge/AdsManagerInfo.h"
#include "game/data/Saturating.h"
#include "game/data/StoreKeys.h"
#include "game/hero/Player.h"
#include "game/ui/NewSkinMenu.h"

engine::Ref<MainMenu> MainMenu::instance;

namespace {

constexpr int32_t kOn = 1;
constexpr int32_t kOff = 0;

// `field` serves only to name the reference in the error line. A missing panel does not stop the
// caller's remaining steps.
void SetActive(engine::Ref<engine::SceneObject>& o, bool active, const char* field) {
    if (engine::SceneObject* object = o.Get())
        object->SetActive(active);
    else
        engine::Log::Errorf("MainMenu: {} is not set", field);
}

}  // namespace

void MainMenu::EarlySetUp() {
    instance = this;
}

// The switches look up SoundManager::instance and Music::instance, so both should be set before
// this runs; otherwise indicators and store change but the audio does not.
void MainMenu::SetUp() {
    if (engine::Prefs::GetInt(StoreKeys::sound, StoreKeys::settingsDefault) == kOn)
        SoundOn();
    else
        SoundOff();
    if (engine::Prefs::GetInt(StoreKeys::music, StoreKeys::settingsDefault) == kOn)
        MusicOn();
    else
        MusicOff();
}

void MainMenu::Indicate(engine::SceneObject* hidden, engine::SceneObject* shown, const char* what) {
    // One missing indicator is enough for the error line, yet the other is still put in its proper
    // state below.
    if (!hidden || !shown)
        engine::Log::Errorf("MainMenu: the {} indicators are not set", what);
    if (hidden)
        hidden->SetActive(false);
    if (shown)
        shown->SetActive(true);
}

void MainMenu::SoundOn() {
    // The indicator to hide goes first, so the on and off switches pass the same pair in opposite
    // order.
    Indicate(soundOff.Get(), soundOn.Get(), "sound");
    engine::Prefs::SetInt(StoreKeys::sound, kOn);
    if (SoundManager* sounds = SoundManager::instance.Get())
        sounds->mute = false;
    else
        engine::Log::Error("MainMenu.SoundOn: the scene has no sound manager");
}

void MainMenu::SoundOff() {
    Indicate(soundOn.Get(), soundOff.Get(), "sound");
    engine::Prefs::SetInt(StoreKeys::sound, kOff);
    if (SoundManager* sounds = SoundManager::instance.Get())
        sounds->mute = true;
    else
        engine::Log::Error("MainMenu.SoundOff: the scene has no sound manager");
}

void MainMenu::MusicOn() {
    Indicate(musicOff.Get(), musicOn.Get(), "music");
    engine::Prefs::SetInt(StoreKeys::music, kOn);
    if (Music* music = Music::instance.Get())
        music->Unmute();
    else
        engine::Log::Error("MainMenu.MusicOn: the scene has no music");
}

void MainMenu::MusicOff() {
    Indicate(musicOn.Get(), musicOff.Get(), "music");
    engine::Prefs::SetInt(StoreKeys::music, kOff);
    if (Music* music = Music::instance.Get())
        music->Mute();
    else
        engine::Log::Error("MainMenu.MusicOff: the scene has no music");
}

void MainMenu::RequestInterstitial(const char* what) {
    AdsManagerInfo* bridge = AdsManagerInfo::Instance.Get();
    if (!bridge) {
        engine::Log::Errorf("MainMenu.{}: the scene has no ad bridge; no interstitial requested",
                            what);
        return;
    }
    // The panels have already changed by now and neither caller waits for the ad, hence the empty
    // completion.
    bridge->AddInsertScreenAds([] {});
}

void MainMenu::SettongsOn() {
    SetActive(mainPanel, false, "mainPanel");
    SetActive(settingsPanel, true, "settingsPanel");
    RequestInterstitial("SettongsOn");
}

void MainMenu::SettongsOff() {
    SetActive(mainPanel, true, "mainPanel");
    SetActive(settingsPanel, false, "settingsPanel");
}

void MainMenu::ShowShop() {
    // The main panel is left as it is, unlike with the settings, so HideShop has nothing to bring
    // back.
    SetActive(shopPanel, true, "shopPanel");
    engine::Log::Info("OpenShopScreen-------------");
    RequestInterstitial("ShowShop");
}

void MainMenu::HideShop() {
    SetActive(shopPanel, false, "shopPanel");
    engine::Log::Info("CloseShopScreen-------------");
}

void MainMenu::FunfairSkin(int index) {
    NewSkinMenu* reveal = NewSkinMenu::instance.Get();
    if (!reveal) {
        engine::Log::Errorf("MainMenu.FunfairSkin({}): the scene has no new-skin reveal", index);
        return;
    }
    // The index goes on unchecked; Show itself refuses one outside its icon table.
    reveal->Show(index);
}

void MainMenu::DebugCoins() {
    Player* hero = Player::instance.Get();
    if (!hero) {
        engine::Log::Error("MainMenu.DebugCoins: the scene has no hero");
        return;
    }
    // The store holds any 32-bit count: the grant stops at the top of the range.
    hero->coins = saturating::Add(hero->coins, kDebugCoins);
    hero->UpdateCoins();
}

// Passes on all seven object references of the class; one added to the header needs its own line
// here to be remapped too.
void MainMenu::RemapReferences(const engine::CloneMap& map) {
    map.Remap(mainPanel);
    map.Remap(settingsPanel);
    map.Remap(shopPanel);
    map.Remap(soundOn);
    map.Remap(soundOff);
    map.Remap(musicOn);
    map.Remap(musicOff);
}
