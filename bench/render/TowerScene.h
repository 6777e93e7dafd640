#pragma once
// The benchmark scene: a whole level's tower (33 platforms of 24 pieces, traps among them),
// the column, 11 wall segments, the hero with its trail, a few splat decals and the HUD
// (texts, a progress gauge, an immediate-mode label), seen by the game's camera.

#include "engine/render/Render.h"
#include "engine/ui/Ui.h"

namespace bench_render {

struct TowerScene {
    engine::Transform* tower = nullptr;
    engine::Camera* camera = nullptr;
    engine::Text* score = nullptr;
    engine::Image* progress = nullptr;
};

TowerScene BuildTowerScene();

}  // namespace bench_render
