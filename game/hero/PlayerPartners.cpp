// Where the hero hands over to other managers of the scene: the ad facade, the rate prompt, the
// new-skin reveal and the shop. Each manager is reached through its current instance; one that
// has not started (or is missing from the scene) is skipped.

#include "game/bridge/AdsAnaliticsManager.h"
#include "game/data/Saturating.h"
#include "game/hero/Player.h"
#include "game/ui/MainMenu.h"
#include "game/ui/MarketMenu.h"
#include "game/ui/NewSkinMenu.h"
#include "game/ui/RateMenu.h"

namespace {

template <typename T>
bool IsOpen(const engine::Ref<T>& manager) {
    const T* m = manager.Get();
    return m && m->Owner().ActiveSelf();
}

}  // namespace

bool Player::IsActiveInterface() const {
    return IsOpen(MarketMenu::instance) || IsOpen(RateMenu::instance) ||
           IsOpen(NewSkinMenu::instance);
}

void Player::RequestInterstitial() {
    if (AdsAnaliticsManager* ads = AdsAnaliticsManager::instance.Get())
        ads->ShowInterstitial();
}

void Player::ShowRatePrompt() {
    if (RateMenu* rate = RateMenu::instance.Get())
        rate->Show();
}

void Player::PresentNewSkin(int skin) {
    if (MainMenu* menu = MainMenu::instance.Get())
        menu->FunfairSkin(skin);
}

void Player::ReportLevelCompleted() {
    if (AdsAnaliticsManager* ads = AdsAnaliticsManager::instance.Get())
        ads->TrackLevel(saturating::Add(level, 1), score);
}
