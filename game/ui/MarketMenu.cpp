#include "game/ui/MarketMenu.h"

engine::Ref<MarketMenu> MarketMenu::instance;

void MarketMenu::EarlySetUp() {
    instance = this;
}
