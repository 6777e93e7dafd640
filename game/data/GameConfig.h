#pragma once
// The game's configuration asset: every template, the per-level chance records and the skin
// table. Built once per engine from assets/config by the content loader and read-only from then
// on; the tower copies the one array it counts down (`bonusLimits`).
//
// Template objects are live, inactive objects kept by the content (they survive scene loads);
// copies are made with Engine::Instantiate(templateObject, parent).
//
// Invariants the loader checks and the code relies on: `levels` is not empty; every template
// in `platforms` has a Platform on its root; `platforms` is at least as long as every level's
// `platformChances`; every set's `first` and `second` index `platforms`; `walls` is not empty;
// `bonusLimits` is at least as long as `bonuses`; the skin table holds 20 entries.

#include "engine/core/SceneObject.h"
#include "game/data/LevelChances.h"
#include "game/data/LevelConfig.h"
#include "game/data/PlatformSet.h"
#include "game/data/UnitsConfig.h"

#include <cstdint>
#include <vector>

// A template object: the inactive original that copies are made from (nothing when unset).
using TemplateObject = engine::Ref<engine::SceneObject>;

class GameConfig {
public:
    UnitsConfig skins;
    LevelConfig levelConfig;
    // Walkers and mages; each root carries a Unit.
    std::vector<TemplateObject> units;
    // Each carries a Bonus with its bonusType.
    std::vector<TemplateObject> bonuses;
    // The coin that the last five slots before the end receive instead of a weighted choice.
    TemplateObject bonusCoin;
    // Copies of each bonus one level may hold, parallel to `bonuses`: 0 never, n > 0 at most n,
    // negative without limit.
    std::vector<int32_t> bonusLimits;
    // Declared beside `walls`; nothing reads it (the column is part of every wall design).
    std::vector<TemplateObject> tubes;
    // Wall segments lining the shaft, 9.6 world units high each.
    std::vector<TemplateObject> walls;
    // Closes the tower of a normal level; carries the cage on cage levels.
    TemplateObject platformEnd;
    // Index 0 is the first platform of every level and the one rebuilt after a revival.
    std::vector<TemplateObject> platforms;
    std::vector<PlatformSet> platformSets;
    // Indexed by the zero-based level; the last record serves every later level.
    std::vector<LevelChances> levels;
    LevelChances introLevel;

    // The record that governs `level`: `introLevel` while the introduction is played, else
    // levels[level] clamped to the last record.
    const LevelChances& GetLevel(int32_t level) const;

    // Whether the introduction is being played. The hero knows, but the hero depends on this
    // asset and not the reverse, so the scene's hero builder installs the question.
    // Unset (no scene built yet): no introduction.
    static bool (*introInProgress)();
};
