// One physics step of a level in its heaviest shape: 33 platforms of 24 ring-sector pieces
// (convex hulls) under one tower object that turns every step, the hero's trigger sphere
// bouncing among them, and 120 smashed pieces flying free with their colliders disabled,
// shrinking as their tweens scale them down.

#include "engine/core/Core.h"
#include "engine/physics/Physics.h"
#include "tests/support/RingSector.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace engine;

namespace {

constexpr int kPlatforms = 33;
constexpr int kPiecesPerPlatform = 24;
constexpr int kFlyingPieces = 120;
constexpr float kSlotSpacing = 2.4f;
constexpr float kStep = 0.02f;

struct Level {
    SceneObject* tower = nullptr;
    SceneObject* hero = nullptr;
    std::vector<Transform*> flying;
};

Level BuildLevel(bool withFlyingPieces) {
    auto points =
        std::make_shared<const std::vector<glm::vec3>>(testing_support::RingSectorPoints());
    Level level;
    level.tower = &SceneObject::Create("tower");
    for (int i = 0; i < kPlatforms; ++i) {
        SceneObject& platform = SceneObject::Create("platform", &level.tower->GetTransform());
        platform.GetTransform().SetLocalPosition(
            {0, 0.1f - kSlotSpacing * static_cast<float>(i), 0});
        for (int j = 0; j < kPiecesPerPlatform; ++j) {
            SceneObject& piece = SceneObject::Create("piece", &platform.GetTransform());
            piece.GetTransform().SetLocalRotation(
                rotation::Euler(0, 15.0f * static_cast<float>(j), 0));
            piece.layer = 9;
            piece.AddComponent<MeshCollider>().SetPoints(points);
        }
    }
    level.hero = &SceneObject::Create("hero");
    level.hero->GetTransform().SetPosition({0, 1.0f, -1.5f});
    auto& sphere = level.hero->AddComponent<SphereCollider>();
    sphere.radius = 0.25f;
    sphere.isTrigger = true;
    level.hero->AddComponent<Rigidbody>().useGravity = false;

    if (withFlyingPieces) {
        RandomGenerator& random = Engine::Current().random;
        for (int k = 0; k < kFlyingPieces; ++k) {
            SceneObject& piece = SceneObject::Create("flying");
            piece.GetTransform().SetPositionAndRotation(
                {0, -kSlotSpacing * static_cast<float>(k % 5), 0},
                rotation::Euler(0, 15.0f * static_cast<float>(k % 24), 0));
            level.flying.push_back(&piece.GetTransform());
            auto& mesh = piece.AddComponent<MeshCollider>();
            mesh.SetPoints(points);
            mesh.SetEnabled(false);
            auto& body = piece.AddComponent<Rigidbody>();
            body.centerOfMass = {-1.5f, 0, 0};
            body.useGravity = false;
            const glm::vec3 right = piece.GetTransform().Right();
            body.velocity = -right * (5 + random.Range(-1.0f, 1.0f)) - glm::vec3(0, 1, 0);
            body.angularVelocity = {random.Range(-3.0f, 3.0f), random.Range(-3.0f, 3.0f),
                                    random.Range(-3.0f, 3.0f)};
        }
    }
    return level;
}

// The hero bounces within the first slot: falls onto the top platform, rises 1.3 above it.
void MoveHero(SceneObject& hero, int step) {
    const float phase = std::fmod(static_cast<float>(step) * kStep, 1.0f);
    const float height = 0.1f + 0.2f + 1.3f * std::abs(std::sin(phase * 3.14159265f));
    hero.GetTransform().SetPosition({0, height, -1.5f});
}

void RunSteps(benchmark::State& state, bool turning, bool withFlyingPieces) {
    Engine engine;
    Level level = BuildLevel(withFlyingPieces);
    PhysicsWorld& world = PhysicsWorld::Current();
    Transform& tower = level.tower->GetTransform();
    int step = 0;
    world.AfterFixedStep(kStep);  // builds the shapes and bodies
    for (auto _ : state) {
        if (turning)
            tower.Rotate({0, 1, 0}, 2.0f, Space::World);  // the player's drag
        MoveHero(*level.hero, step++);
        world.AfterFixedStep(kStep);
    }
    state.counters["colliders"] = static_cast<double>(world.ColliderCount());
    state.counters["bodies"] = static_cast<double>(world.BodyCount());
}

void BM_StepTurningTowerFlyingPieces(benchmark::State& state) {
    RunSteps(state, true, true);
}
void BM_StepStillTowerFlyingPieces(benchmark::State& state) {
    RunSteps(state, false, true);
}
void BM_StepTurningTowerOnly(benchmark::State& state) {
    RunSteps(state, true, false);
}

// A level load's share of physics: every collider registered and the first step building
// the Bullet objects (one shared hull for all pieces).
void BM_BuildLevelAndFirstStep(benchmark::State& state) {
    for (auto _ : state) {
        auto engine = std::make_unique<Engine>();
        BuildLevel(true);
        PhysicsWorld::Current().AfterFixedStep(kStep);
        state.PauseTiming();  // tearing the scene down is not the load
        engine.reset();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_StepTurningTowerFlyingPieces)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepStillTowerFlyingPieces)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepTurningTowerOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildLevelAndFirstStep)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
