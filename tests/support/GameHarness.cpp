#include "tests/support/GameHarness.h"

#include "engine/store/Prefs.h"
#include "game/data/StoreKeys.h"
#include "game/scene/SampleScene.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace testing_support {

namespace {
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
    engine::Prefs::SetInt(StoreKeys::intro, 0);
}

Level& GameHarness::LoadGame() {
    Engine().scenes.LoadSceneImmediately(SampleScene::name);
    RunFrames(1);
    return Tower();
}

Level& GameHarness::Tower() {
    Level* level = Level::instance.Get();
    if (!level)
        throw std::runtime_error("the scene has no tower");
    return *level;
}

}  // namespace testing_support
