#include "game/data/Unit.h"

#include "engine/tween/Tween.h"

void Unit::OnEnable() {
    if (units)
        units->Add(*this);
}

void Unit::OnDisable() {
    if (units)
        units->Remove(*this);
    // Only an existing tween manager can hold tweens of this transform.
    if (auto* tweens = engine::Engine::Current().FindService<engine::TweenManager>()) {
        tweens->Kill(GetTransform());
    }
}
