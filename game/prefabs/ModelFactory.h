#pragma once
// Prefab factories for the templates described as models: units and fireballs, bonuses, walls,
// the end platform, the cage and the caged character. Each returns an engine::Prefab that builds
// a fresh hierarchy (root first, then the children in authored order) with its game components.

#include "engine/core/Prefab.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "game/content/ContentRecipes.h"
#include "game/data/DecalSet.h"
#include "game/data/UnitSet.h"
#include "game/prefabs/TemplateDressing.h"

#include <memory>
#include <string>

class ModelFactory {
public:
    // The layer of units and fireballs (their root carries the trigger). It meets the hero but
    // neither the plain pieces the units walk on nor other units: their triggers would only cost
    // contact tests.
    static constexpr int unitLayer = 10;
    // The layer of bonuses: they too are for the hero alone, units walk through them.
    static constexpr int bonusLayer = 11;

    // `dressing` must outlive every prefab made here (the content keeps both).
    explicit ModelFactory(TemplateDressing& dressing);

    // A unit (or fireball) template: Unit and Trap on the root, which carries the collider.
    // `fireball` is the template a mage throws (nothing for others).
    engine::Prefab Unit(const UnitRecipe& recipe, std::shared_ptr<UnitSet> units,
                        engine::Ref<engine::SceneObject> fireball);
    // Bonus on the root, which carries the collider; the coin template also carries Coin.
    engine::Prefab Bonus(const BonusRecipe& recipe, bool coinMarker);
    engine::Prefab Wall(const ModelRecipe& recipe);
    // End on the root, which carries the collider.
    engine::Prefab PlatformEnd(const ModelRecipe& recipe);
    // Cage and End on the root, which carries the collider.
    engine::Prefab Cage(const ModelRecipe& recipe);
    // CageUnit on the root, its bubble the child named in the recipe.
    engine::Prefab CageUnit(const CageUnitRecipe& recipe);
    // A looping particle effect drawn with `material`; its emission shape is set where it is
    // used (the surface of the burning piece).
    engine::Prefab Particles(const std::string& name, const ParticleRecipe& recipe,
                             std::shared_ptr<engine::Material> material);

    // The model's objects under `parent`, dressed; returns the root.
    engine::SceneObject& Build(const ModelRecipe& recipe, engine::Transform* parent);

private:
    engine::SceneObject& BuildPiece(const PieceRecipe& piece, engine::Transform* parent);

    TemplateDressing& dressing;
};
