#pragma once
// A fresh game per test: the EngineHarness (seeded engine, private store, capturing log) with
// the real content loaded and the real "SampleScene" registered. Tests may edit the content's
// GameConfig before loading the scene, choose the level through the store as the binary's
// --level flag does, then load the scene and assert on the tower.

#include "game/data/GameConfig.h"
#include "game/prefabs/GameContent.h"
#include "game/tower/Level.h"
#include "tests/support/EngineHarness.h"

class Player;

#include <cstdint>
#include <string>
#include <string_view>

namespace testing_support {

class GameHarness : public EngineHarness {
public:
    explicit GameHarness(uint64_t seed = 1);

    // The installed content directory (what the binary reads).
    static std::string ConfigDir() { return RINGFALL_CONFIG_DIR; }
    // The authored content in the source tree.
    static std::string SourceConfigDir() { return RINGFALL_SOURCE_CONFIG_DIR; }

    GameContent& Content() { return GameContent::Of(Engine()); }
    // The shared configuration asset; edits before LoadGame() shape the tower.
    GameConfig& Config() { return *Content().config; }

    // The next scene load plays level `level` with the introduction done ("intro" 1).
    void StartAtLevel(int32_t level);
    // The next scene load plays the introduction ("intro" 0).
    void StartIntro();

    // Loads "SampleScene" and runs one frame, so every set-up (the tower's included) has run.
    Level& LoadGame();
    // The tower of the current scene.
    Level& Tower();

    // The first scene object named `name`, active or not, depth-first from the roots in
    // creation order. Throws when there is none.
    engine::SceneObject& Object(std::string_view name);
    // A click on the UI control named `name` as a scripted run makes it: resolved like the
    // script's "click" (active, uncovered), pressed and released during the next frame, which
    // this runs. False, with no frame run, when there is no such control to press.
    bool Click(std::string_view name, double dt = 1.0 / 60.0);
};

// The hero of the current scene. Throws when there is none.
Player& Hero();

}  // namespace testing_support
