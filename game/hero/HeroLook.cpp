/*
 * Finds the hero's skin renderer by a recursive search that tests an object before its children
 * and stops at the first hit.
 */
#include "game/hero/HeroLook.h"

#include "engine/render/MeshRenderer.h"
#include "game/hero/Player.h"

namespace {

bool IsAccessory(const Player& player, const engine::SceneObject& object) {
    return player.shield == &object || player.tail == &object || player.death == &object;
}

engine::MeshRenderer* Find(const Player& player, const engine::SceneObject& object) {
    // Tested before the renderer lookup and the descent, so an accessory's whole subtree is
    // skipped with it.
    if (IsAccessory(player, object))
        return nullptr;
    if (auto* renderer = object.GetComponent<engine::MeshRenderer>())
        return renderer;
    for (engine::Transform* child : object.GetTransform().Children()) {
        if (auto* renderer = Find(player, child->Owner()))
            return renderer;
    }
    return nullptr;
}

}  // namespace

engine::MeshRenderer* HeroLook::Body(const Player& player) {
    return Find(player, player.Owner());
}
