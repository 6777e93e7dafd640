#pragma once
// The chance record of one level (or of the introduction). Weights are non-negative; only their
// ratios matter. Each array is parallel to the matching array of GameConfig.

#include <vector>

class LevelChances {
public:
    // Played against a timer: no end platform, no units, no cage, two bonus draws per platform,
    // and the tower keeps growing below the hero.
    bool isBonus = false;
    std::vector<float> bonusChances;        // parallel to GameConfig::bonuses
    std::vector<float> unitChances;         // parallel to GameConfig::units
    std::vector<float> platformChances;     // parallel to GameConfig::platforms
    std::vector<float> platformSetChances;  // parallel to GameConfig::platformSets
};
