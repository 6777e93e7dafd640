#include "game/scene/SampleScene.h"

#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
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
    // The screens come first: the ad facade's set-up must run before the hero's, which asks it
    // for an interstitial.
    ScreensBuilder::Screens screens = ScreensBuilder::Build();
    Player& player = HeroBuilder::Build(content);
    player.finishMenu = screens.finishMenu;
    player.GameOverMenu = screens.GameOverMenu;
    engine::SceneObject& tower = BuildTower(player.GetTransform());
    tower.GetComponent<MainCilinder>()->menu = screens.menu;
    HudBuilder::Build(player);
    HeroBuilder::BuildCompanions(content);
}
