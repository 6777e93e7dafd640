#pragma once
// The hero: its per-level state, read by the tower and the screens through `Player::instance`.
//
// This file holds what the tower needs today: the level number and the introduction flag read
// by the early set-up, and the combo counters and contact timer the tower's frame update reads.
// The hero's set-up, motion, contacts, scoring and level end join this class in
// game/hero/Player*.cpp files of their own (one per concern), keeping this header the one
// data model.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

#include <cstdint>
#include <memory>

class GameConfig;

class Player : public engine::Component {
public:
    // The current hero, set by the early set-up.
    static engine::Ref<Player> instance;

    // The game's configuration asset (skins, per-level textures).
    std::shared_ptr<const GameConfig> gameConfig;

    // Pending platform smashes; the tower carries out one per frame.
    int32_t crushNextPlatform = 0;
    // Platforms passed or smashed since the hero last touched something (the combo counter).
    int32_t platformsInRow = 0;
    // Zero-based number of the level being played, read from "level" by the early set-up.
    int32_t level = 0;
    // Seconds left of the contact state after a bounce; the tower reads it to choose a smash's
    // look.
    float contactTimeout = 0.0f;
    // Trail shown while a combo or a speed bonus is under way (scene).
    engine::Ref<engine::SceneObject> tail;
    // The introduction is being played ("intro" read 0), set by the early set-up.
    bool isIntro = false;

    // Registers the hero and reads "level" and "intro" before any set-up of the scene runs.
    void EarlySetUp() override;
};
