/*
 * Turns authored recipes into prefabs whose callbacks assemble a scene hierarchy on demand. For a
 * model, the callback calls Build, which makes the root and its direct children through
 * BuildPiece, and BuildPiece passes each object to the dressing for its mesh and collider. The
 * callback then adds any game components and, for units and bonuses, sets the root's layer.
 * Particles skips that path and fills a bare object itself. Callbacks hold their recipes by
 * reference, so a recipe must stay in place for as long as its prefab is used.
 */
#include "game/prefabs/ModelFactory.h"

#include "engine/render/ParticleSystem.h"
#include "game/data/Bonus.h"
#include "game/data/CageUnit.h"
#include "game/data/Markers.h"
#include "game/data/Trap.h"
#include "game/data/Unit.h"

ModelFactory::ModelFactory(TemplateDressing& d) : dressing(d) {}

engine::SceneObject& ModelFactory::BuildPiece(const PieceRecipe& piece, engine::Transform* parent) {
    engine::SceneObject& object = engine::SceneObject::Create(piece.name, parent);
    object.layer = piece.layer;
    engine::Transform& t = object.GetTransform();
    t.SetLocalPosition(piece.position);
    t.SetLocalEulerAngles(piece.rotation);
    t.SetLocalScale(piece.scale);
    dressing.Dress(object, piece);
    return object;
}

// The hierarchy is one level deep: children hang directly from the root, so their authored
// positions are relative to it. Active flags are applied here rather than in BuildPiece, the
// root's last, once all its children are attached.
engine::SceneObject& ModelFactory::Build(const ModelRecipe& recipe, engine::Transform* parent) {
    engine::SceneObject& root = BuildPiece(recipe.root, parent);
    for (const PieceRecipe& child : recipe.children) {
        BuildPiece(child, &root.GetTransform()).SetActive(child.active);
    }
    root.SetActive(recipe.root.active);
    return root;
}

engine::Prefab ModelFactory::Unit(const UnitRecipe& recipe, std::shared_ptr<UnitSet> units,
                                  engine::Ref<engine::SceneObject> fireball) {
    // `units` and `fireball` are captured by value, so the callback keeps the set alive and every
    // unit built from this prefab shares it.
    return engine::Prefab(
        recipe.model.name,
        [this, &recipe, units, fireball](engine::Transform* parent) -> engine::SceneObject& {
            engine::SceneObject& root = Build(recipe.model, parent);
            // The leading :: selects the component type, because inside this class plain Unit
            // names the factory method.
            auto& unit = root.AddComponent<::Unit>();
            unit.isMage = recipe.isMage;
            unit.isFireball = recipe.isFireball;
            unit.direction = recipe.direction;
            unit.canMove = recipe.canMove;
            unit.fireball = fireball;
            unit.units = units;
            // Units and fireballs are deadly: the object with the collider carries Trap.
            root.AddComponent<Trap>();
            // Replaces the layer Build took from the recipe, on the root alone; child pieces keep
            // their authored layers.
            root.layer = unitLayer;
            return root;
        });
}

engine::Prefab ModelFactory::Bonus(const BonusRecipe& recipe, bool coinMarker) {
    // `coinMarker` is fixed when the prefab is made, so either all of its instances carry Coin or
    // none do.
    return engine::Prefab(
        recipe.model.name,
        [this, &recipe, coinMarker](engine::Transform* parent) -> engine::SceneObject& {
            engine::SceneObject& root = Build(recipe.model, parent);
            root.AddComponent<::Bonus>().bonusType = recipe.bonusType;
            root.layer = bonusLayer;
            if (coinMarker)
                root.AddComponent<Coin>();
            return root;
        });
}

engine::Prefab ModelFactory::Wall(const ModelRecipe& recipe) {
    return engine::Prefab(recipe.name,
                          [this, &recipe](engine::Transform* parent) -> engine::SceneObject& {
                              return Build(recipe, parent);
                          });
}

engine::Prefab ModelFactory::PlatformEnd(const ModelRecipe& recipe) {
    return engine::Prefab(recipe.name,
                          [this, &recipe](engine::Transform* parent) -> engine::SceneObject& {
                              engine::SceneObject& root = Build(recipe, parent);
                              root.AddComponent<End>();
                              return root;
                          });
}

engine::Prefab ModelFactory::Cage(const ModelRecipe& recipe) {
    return engine::Prefab(recipe.name,
                          [this, &recipe](engine::Transform* parent) -> engine::SceneObject& {
                              engine::SceneObject& root = Build(recipe, parent);
                              root.AddComponent<::Cage>();
                              // PlatformEnd adds End too, so End alone does not tell a cage from
                              // an end platform; the Cage component does.
                              root.AddComponent<End>();
                              return root;
                          });
}

engine::Prefab ModelFactory::CageUnit(const CageUnitRecipe& recipe) {
    return engine::Prefab(
        recipe.model.name, [this, &recipe](engine::Transform* parent) -> engine::SceneObject& {
            engine::SceneObject& root = Build(recipe.model, parent);
            auto& cageUnit = root.AddComponent<::CageUnit>();
            // The lookup starts at the root just built, so the bubble belongs to this instance and
            // not to another one. Without a match the field keeps its initial value and the object
            // is still returned.
            if (engine::Transform* bubble = root.GetTransform().Find(recipe.bubble)) {
                cageUnit.bubble = &bubble->Owner();
            }
            return root;
        });
}

engine::Prefab ModelFactory::Particles(const std::string& name, const ParticleRecipe& recipe,
                                       std::shared_ptr<engine::Material> material) {
    // `name` is copied because the caller's string may be gone when the callback runs. `this` is
    // not captured, so this prefab does not depend on the factory staying alive.
    return engine::Prefab(
        name, [name, &recipe, material](engine::Transform* parent) -> engine::SceneObject& {
            engine::SceneObject& root = engine::SceneObject::Create(name, parent);
            auto& particles = root.AddComponent<engine::ParticleSystem>();
            particles.looping = true;
            particles.rateOverTime = recipe.rate;
            particles.startLifetime = engine::MinMax(recipe.lifetimeMin, recipe.lifetimeMax);
            particles.startSpeed = engine::MinMax(recipe.speedMin, recipe.speedMax);
            particles.startSize = engine::MinMax(recipe.sizeMin, recipe.sizeMax);
            particles.startColor = recipe.color;
            particles.simulationSpace = engine::SimulationSpace::World;
            particles.material = material;
            return root;
        });
}
