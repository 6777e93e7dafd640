// Frames of play, headless (simulation only), through the real scene:
//  - the heaviest moment: a speed bonus reaches the hero and five platforms are smashed 0.08 s
//    apart, every piece flying off on its own rigid body, shrinking, its fiery pieces emitting
//    flames; the reported time is the slowest frame of the 0.5 s that follow, with the mean and
//    the frame of the fifth smash as counters;
//  - a quiet frame: the hero bouncing on the first platform, walkers walking, mages reloading;
//    heap allocations are counted per frame at malloc (Bullet's included), and the frames
//    in which something happens (a bounce, a turn-around, a throw) are counted apart.

#include "BenchGame.h"

#include "bench/support/AllocationCounter.h"
#include "engine/core/Core.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/store/Prefs.h"
#include "engine/tween/Tween.h"
#include "game/data/StoreKeys.h"
#include "game/data/Unit.h"
#include "game/hero/Player.h"
#include "game/prefabs/GameContent.h"
#include "game/scene/SampleScene.h"
#include "game/tower/Level.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr double kFrame = 1.0 / 60.0;
// Level 30: walkers, mages, traps and sets; level 25 for the quiet frames.
constexpr int kBusyLevel = 30;
constexpr int kQuietLevel = 25;
// Frames after the bonus is touched: its five smashes take 0.32 s, the pieces live 2 s.
constexpr int kBonusFrames = 30;

using Clock = std::chrono::steady_clock;

using Game = bench_support::BenchGame;

// One frame of the game, timed (seconds).
double TimedFrame(Game& game) {
    const auto start = Clock::now();
    game.engine->Frame(kFrame);
    return std::chrono::duration<double>(Clock::now() - start).count();
}


// The speed bonus as the hero meets it: a copy of the bonus template where the hero floats (it
// is held still so that the smashed platforms stay the five below it).
void TouchSpeedBonus(Game& game) {
    Player& hero = *Player::instance;
    hero.isMovie = true;
    const GameConfig& config = *GameContent::Of(*game.engine).config;
    engine::SceneObject& bonus = game.engine->Instantiate(*config.bonuses[0], nullptr);
    bonus.GetTransform().SetPosition(hero.GetTransform().Position() + glm::vec3(0, 0.25f, 0));
}

void BM_SpeedBonusHeaviestFrame(benchmark::State& state) {
    Game game(kBusyLevel);
    double sumMean = 0, sumFifth = 0;
    int runs = 0, smashedTotal = 0;
    size_t bodiesTotal = 0;
    for (auto _ : state) {
        game.Load();
        TouchSpeedBonus(game);
        Level& level = *Level::instance;
        double slowest = 0, sum = 0, fifth = 0;
        for (int f = 0; f < kBonusFrames; ++f) {
            const int before = level.targetPlatform;
            const double t = TimedFrame(game);
            slowest = std::max(slowest, t);
            sum += t;
            if (before == 4 && level.targetPlatform == 5)
                fifth = t;
        }
        state.SetIterationTime(slowest);
        sumMean += sum / kBonusFrames;
        sumFifth += fifth;
        smashedTotal += level.targetPlatform;
        // Every piece has its own body; the hero has one too.
        bodiesTotal += game.engine->Service<engine::PhysicsWorld>().BodyCount() - 1;
        ++runs;
    }
    state.counters["mean_frame_us"] = sumMean / runs * 1e6;
    state.counters["fifth_smash_frame_us"] = sumFifth / runs * 1e6;
    state.counters["platforms_smashed"] = static_cast<double>(smashedTotal) / runs;
    state.counters["flying_pieces"] = static_cast<double>(bodiesTotal) / runs;
}

// What each unit is doing (walking which way, or turning), to tell a turn-around from a quiet
// frame. Writes into `out`, whose capacity is kept.
void UnitStates(const Level& level, std::vector<int>& out) {
    out.clear();
    for (const auto& ref : level.units->items) {
        const Unit* u = ref.Get();
        out.push_back(u ? (u->canMove ? 2 : 0) + (u->direction > 0 ? 1 : 0) : -1);
    }
}

void BM_QuietFrame(benchmark::State& state) {
    Game game(kQuietLevel);
    game.Load();
    Player& hero = *Player::instance;
    Level& level = *Level::instance;
    auto& tweens = game.engine->Service<engine::TweenManager>();
    for (int i = 0; i < 120; ++i)
        game.engine->Frame(kFrame);  // past the start: every pool and list has grown

    std::vector<int> statesBefore, statesAfter;
    statesBefore.reserve(256);
    statesAfter.reserve(256);
    uint64_t quietFrames = 0, eventFrames = 0, quietAllocations = 0, eventAllocations = 0;
    double quietSeconds = 0;
    for (auto _ : state) {
        const float contact = hero.contactTimeout;
        const size_t objects = game.engine->ObjectCount();
        const size_t running = tweens.ActiveCount();
        const int target = level.targetPlatform;
        UnitStates(level, statesBefore);
        const uint64_t before = bench_support::ThreadAllocations();
        const auto start = Clock::now();
        game.engine->Frame(kFrame);
        const double t = std::chrono::duration<double>(Clock::now() - start).count();
        const uint64_t made = bench_support::ThreadAllocations() - before;
        // Something happened: a bounce (the contact time restarts), an object made or gone, a
        // new tween (a turn-around, a throw), a platform destroyed.
        const bool event = hero.contactTimeout > contact || game.engine->ObjectCount() != objects ||
                           tweens.ActiveCount() != running || level.targetPlatform != target ||
                           (UnitStates(level, statesAfter), statesAfter != statesBefore);
        if (event) {
            ++eventFrames;
            eventAllocations += made;
        } else {
            ++quietFrames;
            quietAllocations += made;
            quietSeconds += t;
        }
    }
    size_t walkers = 0, mages = 0;
    for (const auto& u : level.units->items) {
        if (u)
            (u->isMage ? mages : walkers) += 1;
    }
    state.counters["quiet_frames"] = static_cast<double>(quietFrames);
    state.counters["quiet_frame_us"] = quietFrames ? quietSeconds / quietFrames * 1e6 : 0.0;
    state.counters["allocs_per_quiet_frame"] =
        quietFrames ? static_cast<double>(quietAllocations) / quietFrames : 0.0;
    state.counters["event_frames"] = static_cast<double>(eventFrames);
    state.counters["allocs_per_event_frame"] =
        eventFrames ? static_cast<double>(eventAllocations) / eventFrames : 0.0;
    state.counters["walkers"] = static_cast<double>(walkers);
    state.counters["mages"] = static_cast<double>(mages);
}

}  // namespace

BENCHMARK(BM_SpeedBonusHeaviestFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuietFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
