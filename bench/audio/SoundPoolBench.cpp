// Cost of a pooled effect and of a frame with playing sources, on SDL_mixer's dummy driver (a
// real mixer without a sound card). "allocs/op" counts heap allocations (every malloc of the
// calling thread) per iteration: pooled plays are meant to allocate nothing.

#include "bench/support/AllocationCounter.h"
#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "tests/support/TestWav.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Members are built in the order they are declared, so the engine and its audio service exist
// before the constructor body writes the sound and opens the device. The destructor body runs
// before the members go, so the directory is deleted while the engine is still alive.
struct DeviceEngine {
    DeviceEngine() {
        // Has to come before OpenDevice, so that the device is opened on this driver; the 1
        // replaces a value already set in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dir = std::filesystem::temp_directory_path() / "ringfall-bench-audio";
        std::filesystem::create_directories(dir);
        testing_support::WriteWav(dir / "fx.wav", {22050, 1, 16, false, 0.3});
        audio.SetAssetDirectory(dir);
        audio.OpenDevice();
    }
    ~DeviceEngine() { std::filesystem::remove_all(dir); }
    engine::Engine engine;
    engine::AudioSystem& audio = engine.Service<engine::AudioSystem>();
    std::filesystem::path dir;
};

void BM_PooledPlay(benchmark::State& state) {
    DeviceEngine e;
    auto pool = engine::SoundPool::Create(8);
    const int id = pool->Load("fx.wav");
    for (int i = 0; i < 8; ++i)
        pool->Play(id, 0.25f, -1, 1, 0, 1.0f);  // every stream busy
    // Read after the load and the eight first plays, so what they allocate stays out of the
    // figure.
    const uint64_t before = bench_support::ThreadAllocations();
    for (auto _ : state) {
        benchmark::DoNotOptimize(pool->Play(id, 0.25f, -1, 1, 0, 1.0f));
    }
    // An average: 5 allocations in 1000 plays would show as 0.005.
    state.counters["allocs/op"] = benchmark::Counter(
        static_cast<double>(bench_support::ThreadAllocations() - before) / static_cast<double>(state.iterations()));
    state.counters["device"] = e.audio.Recording() ? 0 : 1;
}
BENCHMARK(BM_PooledPlay);

void BM_FrameWithSpatialSources(benchmark::State& state) {
    DeviceEngine e;
    engine::SceneObject& ears = engine::SceneObject::Create("camera");
    ears.AddComponent<engine::AudioListener>();
    auto clip = engine::AudioClip::Load(e.dir / "fx.wav");
    std::vector<engine::SceneObject*> objects;
    for (int i = 0; i < state.range(0); ++i) {
        engine::SceneObject& o = engine::SceneObject::Create("source");
        auto& s = o.AddComponent<engine::AudioSource>();
        s.clip = clip;
        s.loop = true;
        s.Play();
        objects.push_back(&o);
    }
    float x = 0;
    // No frame has run yet, so what the first one allocates is averaged in as well.
    const uint64_t before = bench_support::ThreadAllocations();
    for (auto _ : state) {
        // The sources move together, 0.01 per frame, so none keeps last frame's position.
        x += 0.01f;
        for (engine::SceneObject* o : objects)
            o->GetTransform().SetPosition({x, 0, 3});
        e.engine.Frame(1.0 / 60.0);
    }
    state.counters["allocs/op"] = benchmark::Counter(
        static_cast<double>(bench_support::ThreadAllocations() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FrameWithSpatialSources)->Arg(4)->Arg(16);

}  // namespace

BENCHMARK_MAIN();
