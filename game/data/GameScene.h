#pragma once
// How the scene manager knows the game's one scene. game/scene builds and registers it
// (SampleScene); the screens that reload it need only these two values, so they live below both.

class GameScene {
public:
    static constexpr const char* name = "SampleScene";
    static constexpr int buildIndex = 0;
};
