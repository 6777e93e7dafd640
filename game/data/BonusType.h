#pragma once
// What a bonus gives when the hero collects it. The values are part of the content format
// (game.json names them) and of the tower dump, so they never change.

#include <cstdint>

enum class BonusType : int32_t {
    Speed = 0,  // a run of five smashes
    Armor = 1,  // the shield
    Coin = 2,   // one coin
    Time = 3,   // five more seconds on a bonus level
};
