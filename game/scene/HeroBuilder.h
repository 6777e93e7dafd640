#pragma once
// The hero object of the game scene and what travels with it:
//
//   Player          Player, trigger sphere, rigid body (gravity off), Animator
//     body          the animator's target: its y axis is the world vertical, so the squash of
//                   a landing flattens the hero downwards and a fall stretches it
//       model       the skin's mesh renderer (skin meshes stand with +z up)
//         shield    a shell in the hero's current shape, shown while armoured
//     tail          the trail, shown while a combo or a speed bonus is under way
//     death         the burst shown while the hero is dead
//   HeroTemplates   inactive holder of the splat decal template
//
// It also gives the main camera what the hero's side needs (the music follower and the audio
// listener) and puts the sound manager and the music object into the scene: no other builder
// of the scene makes them.

#include "engine/core/SceneObject.h"
#include "game/tower/TowerGeometry.h"

class GameContent;
class Player;

class HeroBuilder {
public:
    // Where the hero stands at the start: on the first slot's top, between axis and camera.
    static constexpr float kStartY = TowerGeometry::kHeroStartY;
    static constexpr float kStartZ = TowerGeometry::kHeroZ;
    // The hero's sphere, just above its feet.
    static constexpr float kRadius = 0.25f;

    // Builds the hero (inside the scene's construction scope) and returns its Player.
    static Player& Build(GameContent& content);
    // Camera companions and the sound managers; call after the camera is built.
    static void BuildCompanions(GameContent& content);
};
