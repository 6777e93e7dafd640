#pragma once
// A walker, a mage or a fireball, on the root of every unit template. While active it is a
// member of `units`; when it stops being active it leaves the set and every tween of its
// transform is stopped without completing (so a turn-around cut short never gives `canMove`
// back).

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "game/data/Location.h"
#include "game/data/UnitSet.h"

#include <cstdint>
#include <memory>

class Unit : public engine::Component {
public:
    // Where the unit stands: set when placed on a platform; a fireball inherits its mage's.
    engine::Ref<Location> location;
    // Arc about the tower axis still to walk before turning back (a fireball: before it
    // vanishes), degrees.
    float distance = 0.0f;
    // Sense of walking about the tower axis (+1 or -1); negated at every turn.
    int32_t direction = 1;
    // False while the turn-around plays.
    bool canMove = true;
    // Stands still and throws fireballs.
    bool isMage = false;
    // Flies its distance once and is then destroyed.
    bool isFireball = false;
    // For a mage: the fireball template (itself a unit template with `isFireball`).
    engine::Ref<engine::SceneObject> fireball;
    // Seconds since the mage's last throw.
    float mageTimer = 0.0f;
    bool isFire = false;
    // On its way out (its platform was destroyed, or the fireball reached its end).
    bool isDestroyd = false;
    // The set this unit registers in; shared by every unit and the tower.
    std::shared_ptr<UnitSet> units;

    void OnEnable() override;
    void OnDisable() override;
};
