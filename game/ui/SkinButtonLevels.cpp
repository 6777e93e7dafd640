/*
 * Routes a click to Purchase, which compares the hero's level with the price and then has the hero
 * wear the skin and the shop update.
 */
#include "game/ui/SkinButtonLevels.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/hero/Player.h"
#include "game/ui/MarketMenu.h"

void SkinButtonLevels::EarlySetUp() {
    if (auto* button = Owner().GetComponent<engine::Button>()) {
        engine::Ref<SkinButtonLevels> self(this);
        button->onClick = [self] {
            if (SkinButtonLevels* b = self.Get())
                b->Purchase();
        };
    }
}

void SkinButtonLevels::Purchase() {
    Player* hero = Player::instance.Get();
    MarketMenu* shop = MarketMenu::instance.Get();
    if (!hero || !shop) {
        engine::Log::Errorf("SkinButtonLevels.Purchase({}): the scene has no hero or no shop",
                            index);
        return;
    }
    // Nothing is spent or recorded as bought, so the level is compared on every press: price 10
    // refuses level 9 and accepts 10.
    if (hero->level < price)
        return;
    hero->SetSkin(index);
    shop->UpdateLevelData(Owner(), index);
}
