#include "game/data/GameConfig.h"

#include <cassert>

bool (*GameConfig::introInProgress)() = nullptr;

const LevelChances& GameConfig::GetLevel(int32_t level) const {
    if (introInProgress && introInProgress())
        return introLevel;
    assert(!levels.empty());
    if (level < 0)
        level = 0;  // never asked for; a damaged save is corrected by the hero
    if (static_cast<size_t>(level) < levels.size())
        return levels[static_cast<size_t>(level)];
    return levels.back();
}
