#include "game/scene/TemplateDressing.h"

TemplateDressing::TemplateDressing(const GameRecipes& r) : recipes(r) {}

TemplateDressing::~TemplateDressing() = default;

void TemplateDressing::Dress(engine::SceneObject& object, const PieceRecipe& piece,
                             const void* meshKey) {
    // Mesh renderers and colliders join here when the renderer and the physics world exist.
    (void)object;
    (void)piece;
    (void)meshKey;
    (void)recipes;
}
