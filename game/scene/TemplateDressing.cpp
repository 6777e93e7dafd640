#include "game/scene/TemplateDressing.h"

#include "engine/physics/Physics.h"

TemplateDressing::TemplateDressing(const GameRecipes& r) : recipes(r) {}

TemplateDressing::~TemplateDressing() = default;

void TemplateDressing::Dress(engine::SceneObject& object, const PieceRecipe& piece,
                             const void* meshKey) {
    (void)meshKey;
    if (piece.collider)
        AddCollider(object, *piece.collider);
}

void TemplateDressing::AddCollider(engine::SceneObject& object, const ColliderRecipe& recipe) {
    engine::Collider* collider = nullptr;
    switch (recipe.kind) {
        case ColliderRecipe::Kind::Sphere: {
            auto& sphere = object.AddComponent<engine::SphereCollider>();
            sphere.radius = recipe.radius;
            collider = &sphere;
            break;
        }
        case ColliderRecipe::Kind::Box: {
            auto& box = object.AddComponent<engine::BoxCollider>();
            box.size = recipe.size;
            collider = &box;
            break;
        }
        case ColliderRecipe::Kind::Capsule: {
            auto& capsule = object.AddComponent<engine::CapsuleCollider>();
            capsule.radius = recipe.radius;
            capsule.height = recipe.height;
            collider = &capsule;
            break;
        }
        case ColliderRecipe::Kind::Hull:
            // The hull of the piece's own mesh; it joins with the mesh.
            return;
    }
    collider->center = recipe.center;
    collider->isTrigger = recipe.isTrigger;
}
