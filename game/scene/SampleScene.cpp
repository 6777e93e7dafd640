#include "game/scene/SampleScene.h"

#include "engine/physics/Physics.h"
#include "game/hero/Player.h"
#include "game/scene/GameContent.h"
#include "game/scene/ScreensBuilder.h"
#include "game/tower/Level.h"
#include "game/tower/MainCilinder.h"

#include <cassert>

namespace {

// Height of the hero's feet at the start: the first slot's origin (the first platform's top).
constexpr float kHeroStartY = 0.1f;
// The hero's sphere, just above its feet (its model's +z is up).
constexpr float kHeroRadius = 0.25f;

engine::SceneObject& BuildHero() {
    engine::SceneObject& hero = engine::SceneObject::Create("Player");
    engine::Transform& t = hero.GetTransform();
    t.SetPosition({0.0f, kHeroStartY, SampleScene::heroZ});
    // The hero's model stands with +z up; this is its resting orientation.
    t.SetRotation(engine::rotation::Euler(-90.0f, 0.0f, 90.0f));
    // Contacts reach the hero through its trigger; its body's gravity stays off during play.
    auto& sphere = hero.AddComponent<engine::SphereCollider>();
    sphere.radius = kHeroRadius;
    sphere.center = {0.0f, 0.0f, kHeroRadius};
    sphere.isTrigger = true;
    hero.AddComponent<engine::Rigidbody>().useGravity = false;
    Player& player = hero.AddComponent<Player>();
    player.gameConfig = GameContent::Current().config;
    return hero;
}

engine::SceneObject& BuildTower(engine::Transform& hero) {
    GameContent& content = GameContent::Current();
    // The tower axis is the world y axis; turning this object turns every platform and bonus.
    engine::SceneObject& tower = engine::SceneObject::Create("Tower");
    tower.AddComponent<MainCilinder>();
    Level& level = tower.AddComponent<Level>();
    level.gameConfig = content.config;
    level.player = &hero;
    level.units = content.units;
    level.decals = content.decals;
    level.cageTemplate = content.cageTemplate;
    level.cageUnitTemplate = content.cageUnitTemplate;
    return tower;
}

}  // namespace

void SampleScene::Register(engine::Engine& engine) {
    engine.scenes.Register(name, buildIndex, &SampleScene::Build);
}

void SampleScene::Build() {
    assert(GameContent::Current().Loaded() && "load the content before the scene");
    // The ad managers first: their set-ups run before the hero's, which may call them.
    ScreensBuilder::BuildManagers();
    engine::SceneObject& hero = BuildHero();
    BuildTower(hero.GetTransform());
    ScreensBuilder::Screens screens = ScreensBuilder::Build();
    Player& player = *hero.GetComponent<Player>();
    player.finishMenu = screens.finishMenu;
    player.GameOverMenu = screens.GameOverMenu;
}
