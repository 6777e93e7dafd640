// Engine core costs: template instantiation and destruction, one frame of idle components, and
// heap allocations in a steady-state frame (every malloc of the frame's thread).

#include "bench/support/AllocationCounter.h"
#include "engine/core/Core.h"
#include "engine/tween/Tween.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace engine;

class Idle : public Component {
public:
    void FixedStep() override {}
    void FrameUpdate() override {}
};

// A 1,000-object hierarchy: a root, 40 rows, 24 pieces per row (plus the rows), each with a
// component.
Prefab TowerLike() {
    return Prefab("tower", [](Transform* parent) -> SceneObject& {
        auto& root = SceneObject::Create("root", parent);
        root.AddComponent<Idle>();
        for (int row = 0; row < 40; ++row) {
            auto& r = SceneObject::Create("row", &root.GetTransform());
            r.AddComponent<Idle>();
            r.GetTransform().SetLocalPosition({0, -2.4f * static_cast<float>(row), 0});
            for (int i = 0; i < 24; ++i) {
                auto& piece = SceneObject::Create("piece", &r.GetTransform());
                piece.layer = 9;
                piece.AddComponent<Idle>();
                piece.GetTransform().SetLocalEulerAngles({0, 15.0f * static_cast<float>(i), 0});
            }
        }
        return root;
    });
}

void BM_InstantiateAndDestroyHierarchy(benchmark::State& state) {
    Engine engine;
    Prefab prefab = TowerLike();
    for (auto _ : state) {
        SceneObject& root = engine.Instantiate(prefab);
        engine.Destroy(root);
        engine.Frame(1.0 / 60.0);
    }
    state.counters["objects"] = static_cast<double>(1 + 40 + 40 * 24);
}
BENCHMARK(BM_InstantiateAndDestroyHierarchy)->Unit(benchmark::kMicrosecond);

void BM_FrameWithIdleComponents(benchmark::State& state) {
    Engine engine;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) SceneObject::Create("idle").AddComponent<Idle>();
    Tweens::Manager();  // a tween manager with nothing to do takes part in every frame
    engine.Frame(1.0 / 60.0);
    for (auto _ : state) engine.Frame(1.0 / 60.0);
    state.counters["components"] = n;
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_SteadyStateFrameAllocations(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 1000; ++i) SceneObject::Create("idle").AddComponent<Idle>();
    Tweens::Manager();
    for (int i = 0; i < 10; ++i) engine.Frame(1.0 / 60.0);
    uint64_t frames = 0;
    uint64_t before = bench_support::ThreadAllocations();
    for (auto _ : state) {
        engine.Frame(1.0 / 60.0);
        ++frames;
    }
    uint64_t after = bench_support::ThreadAllocations();
    state.counters["allocs_per_frame"] =
        static_cast<double>(after - before) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_SteadyStateFrameAllocations)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
