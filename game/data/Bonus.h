#pragma once
// A pick-up, on the same object as the collider the hero touches (the hero destroys that object
// when it collects the bonus).

#include "engine/core/Component.h"
#include "game/data/BonusType.h"

class Bonus : public engine::Component {
public:
    BonusType bonusType = BonusType::Coin;
};
