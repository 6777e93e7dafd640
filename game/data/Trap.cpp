/*
 * Clears an animation flag on the trap's own object, if it has an animator.
 */
#include "game/data/Trap.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Animator.h"

void Trap::ResetFire() {
    if (auto* animator = Owner().GetComponent<engine::Animator>())
        animator->SetBool("fire", false);
}
