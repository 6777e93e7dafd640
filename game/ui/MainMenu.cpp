#include "game/ui/MainMenu.h"

#include "engine/core/Log.h"
#include "game/ui/NewSkinMenu.h"

engine::Ref<MainMenu> MainMenu::instance;

void MainMenu::EarlySetUp() {
    instance = this;
}

void MainMenu::FunfairSkin(int index) {
    NewSkinMenu* reveal = NewSkinMenu::instance.Get();
    if (!reveal) {
        engine::Log::Errorf("MainMenu.FunfairSkin({}): the scene has no new-skin reveal", index);
        return;
    }
    reveal->Show(index);
}
