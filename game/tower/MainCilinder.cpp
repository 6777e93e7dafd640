#include "game/tower/MainCilinder.h"

engine::Ref<MainCilinder> MainCilinder::instance;

void MainCilinder::EarlySetUp() {
    instance = this;
}
