#include "game/ui/RateMenu.h"

#include "engine/core/SceneObject.h"

engine::Ref<RateMenu> RateMenu::instance;

void RateMenu::EarlySetUp() {
    instance = this;
    Hide();
}

void RateMenu::Hide() {
    Owner().SetActive(false);
}
