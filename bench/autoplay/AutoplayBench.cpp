// The autoplay player's price. BM_AutoplayInputStep is one input step with the player feeding it
// (look below the hero, the delayed view, the choice, the drag) in the middle of a level, against
// BM_PlainInputStep, the same step with nothing feeding it; "allocs" counts allocations per step.
// BM_AutoplayDecision is the choice alone on the live view. BM_AutoplayLevel plays whole levels
// headless from their start to their end, as `--autoplay` does ("levels_per_s").

#include "BenchGame.h"
#include "bench/support/AllocationCounter.h"

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/store/Prefs.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/autoplay/TowerView.h"
#include "game/data/StoreKeys.h"
#include "game/hero/Player.h"
#include "game/tower/Level.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using Game = bench_support::BenchGame;
constexpr int kLevel = 20;
// Frames played before the step is measured: the hero is well down the tower by then.
constexpr int kWarmFrames = 300;

// A level in play under the player, `kWarmFrames` in.
struct PlayedLevel {
    Game game{kLevel};
    std::unique_ptr<autoplay::AutoPlayer> player;
    explicit PlayedLevel(bool withPlayer) {
        game.engine->random.Seed(3);
        if (withPlayer)
            player = std::make_unique<autoplay::AutoPlayer>(
                *game.engine, autoplay::AutoPlayerSettings{}, nullptr);
        game.Load();
        for (int i = 0; i < kWarmFrames; ++i)
            game.engine->Frame(Game::kFrame);
    }
    // The hero is falling or bouncing down the tower (not failed, not done): the player looks
    // and decides at every step.
    static bool InPlay() {
        const Player* hero = Player::instance.Get();
        return hero && hero->Enabled() && !hero->finish && !hero->IsActiveInterface();
    }
};

void InputSteps(benchmark::State& state, bool withPlayer) {
    PlayedLevel played(withPlayer);
    if (!PlayedLevel::InPlay()) {
        state.SkipWithError("the hero is not in play after the warm-up frames");
        return;
    }
    engine::InputSystem& input = played.game.engine->Service<engine::InputSystem>();
    const uint64_t before = bench_support::ThreadAllocations();
    for (auto _ : state)
        input.ReadInput();
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(bench_support::ThreadAllocations() - before),
                           benchmark::Counter::kAvgIterations);
}

void BM_AutoplayInputStep(benchmark::State& state) {
    InputSteps(state, true);
}
BENCHMARK(BM_AutoplayInputStep);

void BM_PlainInputStep(benchmark::State& state) {
    InputSteps(state, false);
}
BENCHMARK(BM_PlainInputStep);

void BM_AutoplayDecision(benchmark::State& state) {
    PlayedLevel played(true);
    const Level& level = *Level::instance.Get();
    const Player& hero = *Player::instance.Get();
    autoplay::HeroMotion motion;
    motion.height = hero.GetTransform().Position().y;
    motion.speed = hero.speed;
    for (auto _ : state) {
        const autoplay::TowerView view = autoplay::LookBelow(level, hero);
        benchmark::DoNotOptimize(
            autoplay::ChooseTurn(view, motion, autoplay::TowerYaw(level), 480.0f));
    }
}
BENCHMARK(BM_AutoplayDecision);

void BM_AutoplayLevel(benchmark::State& state) {
    Game game(3);
    uint64_t frames = 0;
    int64_t levels = 0;
    for (auto _ : state) {
        engine::Prefs::SetInt(StoreKeys::level, 3);
        autoplay::AutoPlayerSettings settings;
        settings.levels = 1;
        autoplay::AutoPlayer player(*game.engine, settings, nullptr);
        game.engine->random.Seed(static_cast<uint64_t>(levels) + 1);
        game.engine->scenes.LoadSceneImmediately(SampleScene::name);
        while (!player.Done()) {
            game.engine->Frame(Game::kFrame);
            ++frames;
        }
        ++levels;
    }
    state.counters["levels_per_s"] =
        benchmark::Counter(static_cast<double>(levels), benchmark::Counter::kIsRate);
    state.counters["frames_per_level"] =
        static_cast<double>(frames) / static_cast<double>(std::max<int64_t>(levels, 1));
}
BENCHMARK(BM_AutoplayLevel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
