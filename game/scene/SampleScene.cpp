#include "game/scene/SampleScene.h"

#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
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

// The camera looks at the hero from above and in front, so the next platforms show below it;
// it only ever moves in y (following the hero down).
constexpr glm::vec3 kCameraPosition{0.0f, 5.0f, -8.0f};
constexpr glm::vec3 kCameraTarget{0.0f, -1.0f, -1.5f};

void BuildCameraAndLight() {
    engine::SceneObject& camera = engine::SceneObject::Create("Main Camera");
    camera.GetTransform().SetPosition(kCameraPosition);
    camera.GetTransform().LookAt(kCameraTarget);
    camera.AddComponent<engine::Camera>();
    engine::SceneObject& light = engine::SceneObject::Create("Directional Light");
    light.GetTransform().SetEulerAngles({50.0f, -30.0f, 0.0f});
    light.AddComponent<engine::Light>();
}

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
    BuildCameraAndLight();
    engine::SceneObject& hero = BuildHero();
    BuildTower(hero.GetTransform());
    ScreensBuilder::Screens screens = ScreensBuilder::Build();
    Player& player = *hero.GetComponent<Player>();
    player.finishMenu = screens.finishMenu;
    player.GameOverMenu = screens.GameOverMenu;
}
