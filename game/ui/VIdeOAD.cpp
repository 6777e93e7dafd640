/*
 * Requests a rewarded video and hands over the action that pays the coins.
 */
#include "game/ui/VIdeOAD.h"

#include "engine/core/Log.h"
#include "game/bridge/AdsManagerInfo.h"
#include "game/data/Saturating.h"
#include "game/hero/Player.h"

void VIdeOAD::CoinsCallBack() {
    AdsManagerInfo* bridge = AdsManagerInfo::Instance.Get();
    if (!bridge) {
        engine::Log::Error("VIdeOAD.CoinsCallBack: the scene has no ad bridge; no video requested");
        return;
    }
    // The hero is looked up when the action runs, not captured at the click; with none then, no
    // coins are added.
    bridge->PlayAdsVideo([] {
        Player* hero = Player::instance.Get();
        if (!hero)
            return;
        hero->coins = saturating::Add(hero->coins, kVideoCoins);
        hero->UpdateCoins();
    });
}
