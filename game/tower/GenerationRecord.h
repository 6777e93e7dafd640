#pragma once
// What a Level's generation built, as it built it: per slot the template, the turn and the
// unit, the bonuses drawn for each slot, the walls and the cage. The tower dump prints from it
// instead of working the generation back out of names and poses.
//
// The record holds weak handles to what it describes and never owns it. During play the scene
// changes under it: a destroyed platform keeps its (empty) root, its pieces fly off and its
// unit dies with them, a collected bonus is destroyed, a revival rebuilds a slot. The record
// follows the level's own bookkeeping (a rebuilt slot replaces its entry, a grown bonus level
// adds entries) and leaves liveness to the handles, so a reader skips what is gone and reads
// what moves (positions, a unit's remaining distance, the bubble) from the objects themselves.

#include "engine/core/SceneObject.h"
#include "game/data/BonusType.h"
#include "game/data/CageUnit.h"
#include "game/data/Unit.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class GenerationRecord {
public:
    struct Slot {
        // The platform copy; null for an entry that was never built.
        engine::Ref<engine::SceneObject> platform;
        // Index into GameConfig::platforms; -1 for the end platform.
        int32_t templateIndex = -1;
        bool isEnd = false;
        // The turn about the vertical given at generation, degrees (see NormalTurn).
        float turnDegrees = 0.0f;
        // The unit placed on the platform; never assigned when none was.
        engine::Ref<Unit> unit;
    };

    struct PlacedBonus {
        // The slot the bonus was drawn for (the slot being generated, not an index of `slots`).
        int32_t slot = 0;
        engine::Ref<engine::SceneObject> object;
        BonusType bonusType = BonusType::Coin;
        // Copied from GameConfig::bonusCoin (the coin rule near the end), not from the weighted
        // bonus table.
        bool isCoinTemplate = false;
    };

    struct Wall {
        // Wall i stands 9.6 i below its template's own height.
        int32_t index = 0;
        engine::Ref<engine::SceneObject> object;
    };

    struct Cage {
        // The end platform carrying the cage.
        engine::Ref<engine::SceneObject> platform;
        engine::Ref<CageUnit> character;
        // The skin table entry the character wears; -1 when none could be applied.
        int32_t skin = -1;
    };

    // Entry i describes Level::platfroms[i].
    std::vector<Slot> slots;
    // Every bonus placed, in placement order (a rebuilt slot's bonuses come last).
    std::vector<PlacedBonus> bonuses;
    // Every wall put up, in order.
    std::vector<Wall> walls;
    // The cage of a cage level, once its end platform is built.
    std::optional<Cage> cage;

    // The platform built last: Level::GeneratePlatform fills it, and the level files it under
    // the index where it stores the platform.
    Slot building;
    // Sets slots[index] (growing `slots` as needed) to `building` when that describes
    // `platform`, to an empty entry otherwise (nothing was built, or the build was never
    // stored), and clears `building`.
    void File(size_t index, const engine::SceneObject* platform);

    // A turn as the record keeps it: in [0, 360), rounded to 0.001 degree (turns are authored in
    // whole degrees or steps of 30; the rounding takes away float noise of the radian round trip).
    static float NormalTurn(float degrees);
};
