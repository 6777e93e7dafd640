// The game scene: what it holds, where, and how its set-ups meet.

#include "engine/audio/Audio.h"
#include "engine/render/Render.h"
#include "game/hero/HeroLook.h"
#include "game/hero/Player.h"
#include "game/scene/SampleScene.h"
#include "game/tower/MainCilinder.h"
#include "game/ui/NewSkinMenu.h"
#include "game/ui/RateMenu.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TestWav.h"

#include <gtest/gtest.h>

using testing_support::GameHarness;

TEST(SceneTest, SampleSceneIsBuildIndexZeroWithTheTowerAndTheHero) {
    GameHarness h;
    h.StartAtLevel(2);
    h.Engine().scenes.LoadSceneAsync(0);
    h.RunFrames(3);
    EXPECT_EQ(h.Engine().scenes.ActiveSceneName(), "SampleScene");
    ASSERT_TRUE(Level::instance);
    ASSERT_TRUE(Player::instance);
    ASSERT_TRUE(MainCilinder::instance);
    Level& level = *Level::instance;
    EXPECT_EQ(level.gameConfig, h.Content().config);
    EXPECT_EQ(level.player.Get(), &Player::instance->GetTransform());
    EXPECT_EQ(Player::instance->gameConfig, h.Content().config);
    EXPECT_EQ(level.units, h.Content().units);
    EXPECT_EQ(level.decals, h.Content().decals);
    // The tower axis is the world y axis; the hero stands on the first slot, towards the camera.
    EXPECT_EQ(level.GetTransform().Position(), glm::vec3(0.0f));
    // It starts on the first slot's top (0.1) and rises from there: only its height changes.
    glm::vec3 hero = Player::instance->GetTransform().Position();
    EXPECT_EQ(hero.x, 0.0f);
    EXPECT_EQ(hero.z, -1.5f);
    EXPECT_GE(hero.y, 0.1f);
    EXPECT_EQ(level.platfroms.size(), 33u);

    // The scene fields of the tower and the hero.
    EXPECT_EQ(level.speedMaterial, h.Content().Material("speed"));
    EXPECT_EQ(level.rowMaterial, h.Content().Material("row"));
    EXPECT_EQ(level.speedParticles, h.Content().speedParticles);
    EXPECT_EQ(level.rowParticles, h.Content().rowParticles);
    EXPECT_EQ(level.cageTemplate, h.Content().cageTemplate);
    EXPECT_EQ(level.cageUnitTemplate, h.Content().cageUnitTemplate);
    ASSERT_TRUE(Player::instance->animator);
    EXPECT_EQ(&Player::instance->animator->Owner(), &Player::instance->Owner());
    // The skin is worn by the hero's own renderer (under the animated body, not the shield's).
    const auto* look = HeroLook::Body(*Player::instance);
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->mesh, h.Config().skins.mesh[0]);
    // The camera looks down at the hero from in front; one light.
    engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    // Built at (0, 5, -8); the hero's set-up keeps it 5 above the hero's start height (0.1).
    const glm::vec3 cameraAt = camera->GetTransform().Position();
    EXPECT_EQ(cameraAt.x, 0.0f);
    EXPECT_FLOAT_EQ(cameraAt.y, 5.1f);
    EXPECT_EQ(cameraAt.z, -8.0f);
    glm::vec3 forward = camera->GetTransform().Forward();
    EXPECT_LT(forward.y, 0.0f);
    EXPECT_GT(forward.z, 0.0f);
    EXPECT_NE(engine::Light::Main(), nullptr);
}

TEST(SceneTest, AReloadBuildsAFreshTowerFromTheSameContent) {
    GameHarness h(4);
    h.StartAtLevel(15);
    Level& first = h.LoadGame();
    engine::Ref<Level> firstRef(&first);
    engine::Ref<engine::SceneObject> oldPlatform = first.platfroms[3];
    Level& second = h.LoadGame();
    EXPECT_FALSE(firstRef);
    EXPECT_FALSE(oldPlatform);
    EXPECT_EQ(second.platfroms.size(), 33u);
    EXPECT_EQ(second.targetPlatform, 0);
    EXPECT_NE(second.prevGeneratedPlatform, -1);
    // The templates survive the reload and never wake.
    for (const TemplateObject& t : h.Config().platforms) {
        ASSERT_TRUE(t);
        EXPECT_FALSE(t->ActiveInHierarchy());
    }
}

// The pictures the UI draws in code (the reveal's glow, the rate prompt's stars) are drawn by
// the first load and shared by every later one: a reload draws none of them again.
TEST(SceneTest, AReloadSharesThePicturesTheFirstLoadDrew) {
    GameHarness h;
    h.StartAtLevel(3);
    h.LoadGame();
    auto glowOf = [] { return NewSkinMenu::instance->glow->sprite->texture; };
    auto starOf = [] {
        return RateMenu::instance->stars.front()->GetComponent<engine::Image>()->sprite->texture;
    };
    const std::shared_ptr<engine::Texture> glow = glowOf(), star = starOf();
    ASSERT_TRUE(glow);
    ASSERT_TRUE(star);
    h.LoadGame();
    EXPECT_EQ(glowOf(), glow);
    EXPECT_EQ(starOf(), star);
    // A kept key never draws again; a new key draws once.
    int draws = 0;
    auto draw = [&draws] {
        ++draws;
        return std::make_shared<engine::Texture>(2, 2);
    };
    EXPECT_EQ(h.Content().Picture("reveal glow", draw), glow);
    const auto& fresh = h.Content().Picture("test picture", draw);
    EXPECT_EQ(h.Content().Picture("test picture", draw), fresh);
    EXPECT_EQ(draws, 1);
}

// The sound clips the hero's companions play are read by the first load that asks for them and
// shared by later loads; what is asked for is the file at the audio system's directory of the
// moment, and a file that was missing is looked for again.
TEST(SceneTest, TheContentKeepsTheSoundClipsItReadForLaterLoads) {
    GameHarness h;
    namespace fs = std::filesystem;
    const fs::path first = h.TempDir() / "first", second = h.TempDir() / "second";
    fs::create_directories(first);
    fs::create_directories(second);
    testing_support::WriteWav(first / "music.wav", {8000, 1, 16, false, 1.0});
    testing_support::WriteWav(second / "music.wav", {8000, 1, 16, false, 2.0});
    auto& audio = h.Engine().Service<engine::AudioSystem>();
    audio.SetAssetDirectory(first);
    GameContent& content = h.Content();

    const auto music = content.Clip("music.wav");
    ASSERT_TRUE(music);
    EXPECT_EQ(content.Clip("music.wav"), music) << "kept, not read again";
    EXPECT_EQ(content.Clip("fireball.wav"), nullptr);
    testing_support::WriteWav(first / "fireball.wav", {8000, 1, 16, false, 0.5});
    EXPECT_NE(content.Clip("fireball.wav"), nullptr) << "a missing file is not remembered";

    audio.SetAssetDirectory(second);
    const auto other = content.Clip("music.wav");
    ASSERT_TRUE(other);
    EXPECT_DOUBLE_EQ(other->Length(), 2.0) << "the file of the directory now set";
}

