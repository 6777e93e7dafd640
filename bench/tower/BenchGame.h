#pragma once
// The real game for benchmarks: an engine with the content loaded, the scene registered, a
// memory store set to the chosen level (introduction done) and a silent log. Content and
// sounds come from the build's assets folder, as the game takes them from its own: without the
// sounds every load would look for each missing clip again.

#include "engine/audio/AudioSystem.h"
#include "engine/core/Core.h"
#include "engine/store/Prefs.h"
#include "game/data/StoreKeys.h"
#include "game/prefabs/GameContent.h"
#include "game/scene/SampleScene.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace bench_support {

struct BenchGame {
    static constexpr double kFrame = 1.0 / 60.0;

    std::unique_ptr<engine::Engine> engine;
    size_t contentObjects = 0;  // templates, before any scene

    explicit BenchGame(int level) : engine(std::make_unique<engine::Engine>()) {
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        engine::Prefs::Use(engine::Store::OpenMemory());
        engine->Service<engine::AudioSystem>().SetAssetDirectory(
            std::filesystem::path(RINGFALL_CONFIG_DIR).parent_path() / "sfx");
        std::string error = GameContent::Of(*engine).LoadDirectory(RINGFALL_CONFIG_DIR);
        if (!error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        contentObjects = engine->ObjectCount();
        SampleScene::Register(*engine);
        engine::Prefs::SetInt(StoreKeys::level, level);
        engine::Prefs::SetInt(StoreKeys::intro, 1);
    }
    ~BenchGame() { engine::Log::SetSink({}); }
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    // Reloads the scene and runs one frame: the set-ups (the tower), then the fixed steps that
    // frame's time completes (none when the accumulated time falls short of a step).
    void Load() {
        engine->scenes.LoadSceneImmediately(SampleScene::name);
        engine->Frame(kFrame);
    }
    // Reloads the scene and runs frames up to the first fixed step after it, the one that
    // takes the new colliders into the physics world: a frame of 1/60 s completes a step of
    // 0.02 s only when enough time was left over from the frames before, so this is one
    // frame or two.
    void LoadThroughFirstStep() {
        const uint64_t steps = engine->time.fixedStepCount;
        Load();
        while (engine->time.fixedStepCount == steps)
            engine->Frame(kFrame);
    }
};

}  // namespace bench_support
