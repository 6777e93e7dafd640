// A level load: the scene reload that destroys the previous level and builds the whole tower
// (33 platforms with their pieces, units, bonuses and 11 walls) in the tower's set-up, up to the
// first physics step that takes the new colliders in. Compared with creating and destroying the
// same number of bare scene objects. Every load leaves the native bridge's object behind (it
// survives scene loads and each scene makes a new one); the benchmark drops those copies
// between iterations and reseeds the random generator, untimed, so every iteration loads the
// same level into the same world ("loads_not_alike" counts the loads that left a different
// number of objects: 0).

#include "BenchGame.h"

#include "engine/core/Core.h"
#include "engine/store/Prefs.h"
#include "game/data/StoreKeys.h"
#include "game/prefabs/GameContent.h"
#include "game/scene/SampleScene.h"
#include "game/tower/Level.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <set>
#include <vector>

namespace {

constexpr double kFrame = 1.0 / 60.0;

using Game = bench_support::BenchGame;

// The seed every load starts from: the level's random choices (units, bonuses) are the same.
constexpr uint64_t kLoadSeed = 1;

// Objects a level load creates (everything but the templates).
size_t ObjectsPerLoad(int level) {
    Game game(level);
    game.engine->random.Seed(kLoadSeed);
    game.LoadThroughFirstStep();
    return game.engine->ObjectCount() - game.contentObjects;
}

// The objects that survive scene loads now.
std::set<engine::SceneObject*> Survivors(engine::Engine& engine) {
    std::set<engine::SceneObject*> out;
    for (engine::SceneObject* o : engine.RootObjects()) {
        if (o->SurvivesSceneLoads())
            out.insert(o);
    }
    return out;
}

void BM_LevelLoad(benchmark::State& state) {
    Game game(static_cast<int>(state.range(0)));
    game.engine->random.Seed(kLoadSeed);
    game.LoadThroughFirstStep();
    const std::set<engine::SceneObject*> kept = Survivors(*game.engine);
    // After a load: the copies it left behind go, and the next load starts from the same seed.
    auto tidy = [&] {
        for (engine::SceneObject* o : Survivors(*game.engine)) {
            if (!kept.count(o))
                game.engine->Destroy(*o);
        }
        game.engine->Frame(kFrame);
        game.engine->random.Seed(kLoadSeed);
    };
    tidy();
    // A few loads first: what the first load of an engine does once (pools growing, delayed
    // clean-ups of the previous level) is not the steady load measured here.
    for (int i = 0; i < 3; ++i) {
        game.LoadThroughFirstStep();
        tidy();
    }
    const size_t objects = game.engine->ObjectCount();
    size_t changed = 0;
    for (auto _ : state) {
        game.LoadThroughFirstStep();
        state.PauseTiming();
        tidy();
        changed += game.engine->ObjectCount() != objects;
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects - game.contentObjects);
    state.counters["loads_not_alike"] = static_cast<double>(changed);
    state.counters["platforms"] = static_cast<double>(Level::instance->platfroms.size());
}

void BM_BareObjectCreations(benchmark::State& state) {
    engine::Engine engine;
    const size_t n = static_cast<size_t>(state.range(0));
    std::vector<engine::SceneObject*> made(n);
    for (auto _ : state) {
        for (size_t i = 0; i < n; ++i)
            made[i] = &engine::SceneObject::Create("object");
        for (engine::SceneObject* o : made)
            engine.Destroy(*o);
        engine.Frame(kFrame);
    }
    state.counters["objects"] = static_cast<double>(n);
}

}  // namespace

int main(int argc, char** argv) {
    // Level 30: traps, units (walkers and mages) and sets; level 39: a cage level.
    for (int level : {30, 39}) {
        benchmark::RegisterBenchmark("BM_LevelLoad", BM_LevelLoad)
            ->Arg(level)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_BareObjectCreations", BM_BareObjectCreations)
            ->Arg(static_cast<int64_t>(ObjectsPerLoad(level)))
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
