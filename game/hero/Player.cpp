#include "game/hero/Player.h"

#include "engine/core/Log.h"
#include "engine/store/Prefs.h"
#include "game/data/StoreKeys.h"

engine::Ref<Player> Player::instance;

void Player::EarlySetUp() {
    instance = this;
    level = engine::Prefs::GetInt(StoreKeys::level, StoreKeys::defaultValue);
    if (level < 0) {
        // A level indexes the chance table; a damaged save must not reach it.
        engine::Log::Warningf("progress store: \"level\" holds {}; playing level 0", level);
        level = 0;
    }
    isIntro = engine::Prefs::GetInt(StoreKeys::intro, StoreKeys::defaultValue) == 0;
}
