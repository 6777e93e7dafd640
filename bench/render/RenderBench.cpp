// Frame time of the renderer on the machine's GL ES (llvmpipe without a GPU), at 540 × 960 and
// 1080 × 1920: a whole level's tower with the hero and a HUD built here (TowerFrame), and the
// game itself, a level with its units played by the autoplay player through the pointer, its
// menus and HUD included (GameFrame); and the CPU-side planning of the first alone. A frame is
// timed as the window loop runs it: the engine's frame, the swap, and the wait for the
// software rasteriser's pixels. The rasteriser uses every core the process may run on: run
// under `taskset -c 0,1` for the two-core figure.

#include "BenchGame.h"
#include "TowerScene.h"

#include "engine/core/Core.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/DrawList.h"
#include "game/autoplay/AutoPlayer.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;

double Percentile(std::vector<double> v, double q) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// Opens the benchmark's window (no vsync) at the benchmark's first two arguments, gives the
// engine its drawable size and starts rendering at the scale of the third argument (percent,
// or 0 for the automatic scale the window loop picks for the size); false (and the benchmark
// skipped) without a GL ES context.
bool StartRendering(benchmark::State& state, Engine& engine, SdlWindow& window) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowOptions options;
    options.width = static_cast<int>(state.range(0));
    options.height = static_cast<int>(state.range(1));
    options.vsync = false;
    std::string why;
    if (!window.Open(options, std::nullopt, false, &why)) {
        state.SkipWithError(("no GL ES context: " + why).c_str());
        return false;
    }
    glm::ivec2 d = window.DrawableSize();
    Screen::SetSize(d.x, d.y);
    engine.Service<Renderer>().SetRenderScale(
        state.range(2) > 0 ? static_cast<float>(state.range(2)) / 100.0f
                           : Renderer::AutomaticRenderScale(Screen::Width(), Screen::Height()));
    engine.SetRendering(true);
    return true;
}

// Draws warm-up frames (uploads, glyphs and shader compilation happen once), then times every
// iteration's frame; `beforeFrame` changes the scene first (it is not timed). Reports the
// median and 95th percentile of the frames and the last frame's counters.
void TimeFrames(benchmark::State& state, Engine& engine, SdlWindow& window, int warmUpFrames,
                const std::function<void(int frame)>& beforeFrame) {
    Renderer& renderer = engine.Service<Renderer>();
    for (int i = 0; i < warmUpFrames; ++i) {
        engine.Frame(1.0 / 60.0);
        window.Swap();
    }
    std::vector<double> frameMs;
    int frame = 0;
    for (auto _ : state) {
        if (beforeFrame)
            beforeFrame(frame);
        auto start = std::chrono::steady_clock::now();
        engine.Frame(1.0 / 60.0);
        window.Swap();
        glFinish();  // llvmpipe draws on worker threads: wait for the frame's pixels
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        frameMs.push_back(seconds * 1000.0);
        ++frame;
    }
    const RenderStats& s = renderer.LastFrame();
    state.counters["render_scale"] = renderer.RenderScale();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["instances"] = s.instances;
    state.counters["triangles"] = s.triangles;
    state.counters["culled"] = s.culled;
    state.counters["median_ms"] = Percentile(frameMs, 0.5);
    state.counters["p95_ms"] = Percentile(frameMs, 0.95);
}

// Arguments: the window's width and height in pixels, and the render scale in percent (100:
// the scene at the window's resolution; 0: the automatic scale the game picks for the size).
void BM_TowerFrame(benchmark::State& state) {
    Engine engine(EngineSettings{1, 0.02f, static_cast<int>(state.range(0)),
                                 static_cast<int>(state.range(1))});
    SdlWindow window;
    if (!StartRendering(state, engine, window))
        return;
    bench_render::TowerScene scene = bench_render::BuildTowerScene();
    TimeFrames(state, engine, window, 10, [&](int frame) {
        // The player turns the tower and the score changes, as in play.
        scene.tower->SetLocalEulerAngles({0, 0.7f * static_cast<float>(frame), 0});
        scene.score->text = std::to_string(frame * 3);
        scene.progress->fillAmount = static_cast<float>(frame % 100) / 100.0f;
    });
    engine.Service<Renderer>().Shutdown();
    window.Close();
}
BENCHMARK(BM_TowerFrame)
    ->ArgNames({"width", "height", "scale"})
    ->Args({540, 960, 100})
    ->Args({540, 960, 0})
    ->Args({540, 960, 25})
    ->Args({540, 960, 50})
    ->Args({1080, 1920, 100})
    ->Args({1080, 1920, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

// The game's own frames: level 30 (walkers, mages, traps) from its start menu, played by the
// autoplay player (its drags turn the tower, the hero falls and smashes, the HUD counts), with
// the scene loads of the levels that follow. Arguments as for TowerFrame.
void BM_GameFrame(benchmark::State& state) {
    bench_support::BenchGame game(30);
    Engine& engine = *game.engine;
    SdlWindow window;
    if (!StartRendering(state, engine, window))
        return;
    autoplay::AutoPlayer player(engine, autoplay::AutoPlayerSettings{}, nullptr);
    game.Load();
    TimeFrames(state, engine, window, 30, nullptr);
    state.counters["levels_ended"] = static_cast<double>(player.Results().size());
    engine.Service<Renderer>().Shutdown();
    window.Close();
}
BENCHMARK(BM_GameFrame)
    ->ArgNames({"width", "height", "scale"})
    ->Args({540, 960, 100})
    ->Args({540, 960, 0})
    ->Args({1080, 1920, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

// The same frame's planning on the CPU (culling, batching, sorting), no GL.
void BM_TowerDrawPlan(benchmark::State& state) {
    Engine engine(EngineSettings{1, 0.02f, 540, 960});
    bench_render::TowerScene scene = bench_render::BuildTowerScene();
    DrawList list;
    int frame = 0;
    for (auto _ : state) {
        scene.tower->SetLocalEulerAngles({0, 0.7f * static_cast<float>(frame++), 0});
        list.Build(RenderScene::Current(), *scene.camera, 540.0f / 960.0f);
        benchmark::DoNotOptimize(list.opaque.data());
    }
    state.counters["batches"] = static_cast<double>(list.opaque.size() + list.blended.size());
    state.counters["culled"] = static_cast<double>(list.culled);
}
BENCHMARK(BM_TowerDrawPlan)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
