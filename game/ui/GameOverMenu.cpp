#include "game/ui/GameOverMenu.h"

#include "engine/core/Log.h"
#include "game/bridge/AdsManagerInfo.h"
#include "game/hero/Player.h"

void GameOverMenu::FrameUpdate() {
    if (engine::SceneObject* offer = video.Get())
        offer->SetActive(true);
}

void GameOverMenu::Revive() {
    engine::Log::Info("PlayerActive--------------");
    AdsManagerInfo* bridge = AdsManagerInfo::Instance.Get();
    if (!bridge) {
        engine::Log::Error("GameOverMenu.Revive: the scene has no ad bridge; no video requested");
        return;
    }
    // The video may complete after a scene load replaced this screen and the hero: the action
    // then finds nothing to revive.
    engine::Ref<GameOverMenu> self(this);
    bridge->PlayAdsVideo([self] {
        if (Player* hero = Player::instance.Get())
            hero->Revive();
        if (GameOverMenu* menu = self.Get())
            menu->Owner().SetActive(false);
    });
}

void GameOverMenu::RemapReferences(const engine::CloneMap& map) {
    map.Remap(video);
}
