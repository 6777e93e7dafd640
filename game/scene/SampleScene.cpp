#include "game/scene/SampleScene.h"

#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Render.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/hero/Player.h"
#include "game/prefabs/GameContent.h"
#include "game/prefabs/ModelFactory.h"
#include "game/prefabs/PlatformFactory.h"
#include "game/scene/HeroBuilder.h"
#include "game/scene/HudBuilder.h"
#include "game/scene/ScreensBuilder.h"
#include "game/tower/Level.h"
#include "game/tower/MainCilinder.h"

#include <cassert>

namespace {

// The camera looks at the hero from above and in front, so the next platforms show below it;
// it only ever moves in y (following the hero down).
constexpr glm::vec3 kCameraPosition{0.0f, 5.0f, -8.0f};
constexpr glm::vec3 kCameraTarget{0.0f, -1.0f, SampleScene::heroZ};
constexpr glm::vec4 kBackground{0.16f, 0.18f, 0.27f, 1.0f};

void BuildCameraAndLight() {
    engine::SceneObject& camera = engine::SceneObject::Create("Main Camera");
    camera.GetTransform().SetPositionAndRotation(
        kCameraPosition, engine::rotation::LookRotation(kCameraTarget - kCameraPosition));
    auto& lens = camera.AddComponent<engine::Camera>();
    lens.fieldOfView = 60.0f;
    lens.backgroundColor = kBackground;

    // Light from above, behind the camera's left shoulder.
    engine::SceneObject& light = engine::SceneObject::Create("Directional Light");
    light.GetTransform().SetRotation(engine::rotation::Euler(50.0f, 30.0f, 0.0f));
    light.AddComponent<engine::Light>();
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
    level.speedMaterial = content.Material(content.Recipes().speedMaterial);
    level.rowMaterial = content.Material(content.Recipes().rowMaterial);
    level.speedParticles = content.speedParticles;
    level.rowParticles = content.rowParticles;
    level.cageTemplate = content.cageTemplate;
    level.cageUnitTemplate = content.cageUnitTemplate;
    return tower;
}

}  // namespace

void SampleScene::Register(engine::Engine& engine) {
    engine.scenes.Register(name, buildIndex, &SampleScene::Build);
}

void SampleScene::Build() {
    GameContent& content = GameContent::Current();
    assert(content.Loaded() && "load the content before the scene");
    // Units' triggers only ever need the hero; they pass over plain pieces, bonuses and other
    // units without a contact test.
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Current();
    physics.IgnoreLayerCollision(ModelFactory::unitLayer, PlatformFactory::decalLayer);
    physics.IgnoreLayerCollision(ModelFactory::unitLayer, ModelFactory::unitLayer);
    physics.IgnoreLayerCollision(ModelFactory::unitLayer, ModelFactory::bonusLayer);
    BuildCameraAndLight();
    // The ad managers first: their set-ups run before the hero's, which may call them.
    ScreensBuilder::BuildManagers();
    Player& player = HeroBuilder::Build(content);
    engine::SceneObject& tower = BuildTower(player.GetTransform());
    ScreensBuilder::Screens screens = ScreensBuilder::Build();
    player.finishMenu = screens.finishMenu;
    player.GameOverMenu = screens.GameOverMenu;
    tower.GetComponent<MainCilinder>()->menu = screens.menu;
    HudBuilder::Hud hud = HudBuilder::Build(player);
    Level& level = *tower.GetComponent<Level>();
    level.fill = &hud.fill->GetTransformAs<engine::RectTransform>();
    level.percentLabel = hud.percentLabel->GetComponent<engine::Text>();
    HeroBuilder::BuildCompanions(content);
}
