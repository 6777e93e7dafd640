#include "game/scene/SampleScene.h"

#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/hero/Player.h"
#include "game/scene/GameContent.h"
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
    level.speedMaterial = content.Material("speed");
    level.rowMaterial = content.Material("row");
    level.speedParticles = content.speedParticles;
    level.rowParticles = content.rowParticles;
    return tower;
}

}  // namespace

void SampleScene::Register(engine::Engine& engine) {
    engine.scenes.Register(name, buildIndex, &SampleScene::Build);
}

void SampleScene::Build() {
    GameContent& content = GameContent::Current();
    assert(content.Loaded() && "load the content before the scene");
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
