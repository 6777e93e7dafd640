#pragma once
// The one place where template objects get what the physics and the renderer need: a mesh
// renderer with a shared mesh and material, and a collider. The factories build the objects
// and their game components; they call Dress() on each object with its recipe.
//
// Meshes are built once per recipe and shared by every piece and copy that uses them, as are
// materials (by name) and the point lists of hull colliders.

#include "engine/core/SceneObject.h"
#include "game/scene/ContentRecipes.h"

#include <memory>

class TemplateDressing {
public:
    explicit TemplateDressing(const GameRecipes& recipes);
    ~TemplateDressing();
    TemplateDressing(const TemplateDressing&) = delete;
    TemplateDressing& operator=(const TemplateDressing&) = delete;

    // Gives `object` the look and collider of `piece` (either may be absent). `meshKey`
    // identifies the mesh for sharing (the same key, the same mesh).
    void Dress(engine::SceneObject& object, const PieceRecipe& piece, const void* meshKey);

private:
    void AddCollider(engine::SceneObject& object, const ColliderRecipe& recipe);

    const GameRecipes& recipes;
};
