/*
 * Runs the game's real scene on the engine harness and reaches its objects by name. Construction
 * loads the content and registers the scene; the starting level or the intro is then written to
 * Prefs, and LoadGame loads the scene. Lookups throw when their target is absent, so a test stops
 * there instead of using a null pointer.
 */
#include "tests/support/GameHarness.h"

#include "engine/script/DebugRegistry.h"
#include "engine/store/Prefs.h"
#include "game/data/StoreKeys.h"
#include "game/hero/Player.h"
#include "game/scene/SampleScene.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace testing_support {

namespace {
// Depth-first, parent before children: with duplicate names the first match in that order wins.
// Active state is not checked, so hidden objects can be found.
engine::SceneObject* FindNamed(engine::SceneObject& o, std::string_view name) {
    if (o.name == name)
        return &o;
    for (engine::Transform* child : o.GetTransform().Children()) {
        if (engine::SceneObject* found = FindNamed(child->Owner(), name))
            return found;
    }
    return nullptr;
}

// A function, because the base class needs finished settings before the constructor body runs.
engine::EngineSettings Seeded(uint64_t seed) {
    engine::EngineSettings settings;
    settings.seed = seed;
    return settings;
}
}  // namespace

GameHarness::GameHarness(uint64_t seed) : EngineHarness(Seeded(seed)) {
    std::string error = Content().LoadDirectory(ConfigDir());
    if (!error.empty())
        throw std::runtime_error("the game's content does not load: " + error);
    SampleScene::Register(Engine());
}

void GameHarness::StartAtLevel(int32_t level) {
    engine::Prefs::SetInt(StoreKeys::level, level);
    engine::Prefs::SetInt(StoreKeys::intro, 1);
}

void GameHarness::StartIntro() {
    // The stored level is left as it was.
    engine::Prefs::SetInt(StoreKeys::intro, 0);
}

Level& GameHarness::LoadGame() {
    Engine().scenes.LoadSceneImmediately(SampleScene::name);
    // Uses the default dt of 1/60 s, so one frame has already passed when the caller gets the
    // tower.
    RunFrames(1);
    return Tower();
}

Level& GameHarness::Tower() {
    Level* level = Level::instance.Get();
    if (!level)
        throw std::runtime_error("the scene has no tower");
    return *level;
}

Player& Hero() {
    Player* hero = Player::instance.Get();
    if (!hero)
        throw std::runtime_error("the scene has no hero");
    return *hero;
}

engine::SceneObject& GameHarness::Object(std::string_view name) {
    for (engine::SceneObject* root : Engine().RootObjects()) {
        if (engine::SceneObject* found = FindNamed(*root, name))
            return *found;
    }
    throw std::runtime_error("the scene has no object named \"" + std::string(name) + "\"");
}

bool GameHarness::Click(std::string_view name, double dt) {
    std::optional<glm::vec2> at = Engine().Service<engine::DebugRegistry>().ResolveClick(name);
    if (!at)
        return false;
    // Both events are queued for the frame run below: at frameCount 12 they are set for frame 13.
    // An unresolved name returns earlier, without running a frame.
    const uint64_t next = Engine().time.frameCount + 1;
    Input().Pointer(next, engine::PointerEvent::Kind::Down, *at);
    Input().Pointer(next, engine::PointerEvent::Kind::Up, *at);
    RunFrames(1, dt);
    return true;
}

}  // namespace testing_support
