#pragma once
// The one game scene, "SampleScene" (build index 0): camera, light, the tower root carrying
// MainCilinder and Level, and the hero (trigger sphere, body, skin-0 look, animator, Player). Every
// scene field of those components is wired here. The content (GameContent) must be loaded before
// the scene first loads.

#include "engine/core/Engine.h"
#include "game/data/GameScene.h"
#include "game/tower/TowerGeometry.h"

class SampleScene {
public:
    static constexpr const char* name = GameScene::name;
    static constexpr int buildIndex = GameScene::buildIndex;

    // Where the hero stands at the start: on the first platform, between axis and camera.
    static constexpr float heroZ = TowerGeometry::kHeroZ;

    static void Register(engine::Engine& engine);
    // Builds the scene's objects (called by the scene manager inside a construction scope).
    static void Build();
};
