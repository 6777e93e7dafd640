/*
 * Routes a click to Purchase, which either wears an owned skin or charges for a new one, with the
 * hero holding the coins and the store recording ownership.
 */
#include "game/ui/SkinButtonCoins.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Button.h"
#include "game/data/StoreKeys.h"
#include "game/hero/Player.h"
#include "game/ui/MainMenu.h"
#include "game/ui/MarketMenu.h"

void SkinButtonCoins::EarlySetUp() {
    if (auto* button = Owner().GetComponent<engine::Button>()) {
        engine::Ref<SkinButtonCoins> self(this);
        button->onClick = [self] {
            if (SkinButtonCoins* b = self.Get())
                b->Purchase();
        };
    }
}

void SkinButtonCoins::Purchase() {
    Player* hero = Player::instance.Get();
    MarketMenu* shop = MarketMenu::instance.Get();
    if (!hero || !shop) {
        engine::Log::Errorf("SkinButtonCoins.Purchase({}): the scene has no hero or no shop",
                            index);
        return;
    }
    // Skin 0 counts as owned without a store entry.
    if (index == 0 ||
        engine::Prefs::GetInt(StoreKeys::Purchased(index), StoreKeys::defaultValue) == 1) {
        hero->SetSkin(index);
        shop->UpdateCoinData(Owner(), index);
        return;
    }
    // The exact price is enough: 50 coins buy a skin priced 50 and leave 0.
    if (hero->coins < price)
        return;
    hero->coins -= price;
    hero->UpdateCoins();
    // Marks the skin as owned, so the next press takes the branch above and charges nothing.
    engine::Prefs::SetInt(StoreKeys::Purchased(index), 1);
    hero->SetSkin(index);
    shop->UpdateCoinData(Owner(), index);
    if (MainMenu* menu = MainMenu::instance.Get())
        menu->FunfairSkin(index);
}
