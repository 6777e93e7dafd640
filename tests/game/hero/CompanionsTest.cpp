// The camera's music follower and the decorative spin.

#include "tests/support/HeroFixture.h"

#include "engine/render/Camera.h"
#include "game/audio/Music.h"
#include "game/hero/rotate.h"

#include <cmath>

namespace hero_test {
namespace {

class CompanionsTest : public HeroFixture {};

TEST_F(CompanionsTest, TheMusicIsHeardFromWhereTheCameraIsAfterEachMove) {
    Start(1);
    ASSERT_TRUE(Music::instance);
    engine::Transform& camera = engine::Camera::Main()->GetTransform();
    camera.SetPosition(camera.Position() + glm::vec3(0.0f, -7.5f, 0.0f));
    Steps(1);
    EXPECT_EQ(Music::instance->GetTransform().Position(), camera.Position());
}

TEST_F(CompanionsTest, TheSceneHasOneSoundManagerAndOneLoopingMusicSource) {
    Start(1);
    ASSERT_TRUE(Music::instance);
    auto* source = Music::instance->Owner().GetComponent<engine::AudioSource>();
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->music);
    EXPECT_TRUE(source->loop);
    ASSERT_TRUE(source->clip);
    EXPECT_EQ(source->clip->Name(), "music");
    // A reload brings copies that stay idle; the first ones carry on.
    engine::Ref<Music> first = Music::instance;
    h().LoadGame();
    EXPECT_TRUE(Music::instance == first);
}

TEST_F(CompanionsTest, TheSpinTurnsZThenXThenYInTheObjectsOwnAxes) {
    Start(1);
    engine::SceneObject& spinner = engine::SceneObject::Create("spinner");
    spinner.GetTransform().SetRotation(engine::rotation::Euler(0.0f, 30.0f, 0.0f));
    auto& spin = spinner.AddComponent<rotate>();
    EXPECT_EQ(spin.speedX, 10.0f);
    Steps(1);
    // Defaults: 0.2 degrees about each own axis in a 0.02 s step.
    const glm::quat want =
        engine::rotation::Euler(0.0f, 30.0f, 0.0f) * engine::rotation::Euler(0.2f, 0.2f, 0.2f);
    EXPECT_NEAR(std::abs(glm::dot(spinner.GetTransform().Rotation(), want)), 1.0f, 1e-7f);
}

}  // namespace
}  // namespace hero_test
