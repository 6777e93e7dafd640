#include "game/ui/NewSkinMenu.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

engine::Ref<NewSkinMenu> NewSkinMenu::instance;

void NewSkinMenu::EarlySetUp() {
    instance = this;
    Hide();
}

void NewSkinMenu::Show(int index) {
    engine::Log::Infof("NewSkinMenu: skin {} received; the reveal is not built yet", index);
}

void NewSkinMenu::Hide() {
    Owner().SetActive(false);
}
