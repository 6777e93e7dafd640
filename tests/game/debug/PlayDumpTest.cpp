// The dump sections of what the player sees and hears, through the real scene: the score and
// time popups as they rise, fade and go; the main camera as it follows the hero; the music as
// the settings mute it; and each effect's levels and rate as the output got them.

#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/script/DebugRegistry.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/SoundManager.h"
#include "game/debug/GameDumpSections.h"
#include "game/hero/IncomePopup.h"
#include "tests/support/HeroFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace hero_test {
namespace {

using Json = nlohmann::json;

glm::vec3 Vec3(const Json& v) {
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

class PlayDumpTest : public HeroFixture {
protected:
    Player& Load() {
        RegisterGameDumpSections(h().Engine());
        return Start(2);
    }
    Json Section(const char* name) {
        return Json::parse(h().Engine().Service<engine::DebugRegistry>().Dump()[name].dump());
    }
    std::string Call(const char* name) {
        return h().Engine().Service<engine::DebugRegistry>().Invoke(name, Json::array());
    }
};

TEST_F(PlayDumpTest, PopupsAreListedWithTheirTextsWhileTheyRiseAndFade) {
    Player& p = Load();
    EXPECT_EQ(Section("popups"), Json::array()) << "the template itself is not a popup";
    p.AddScore(5);
    Steps(5);  // 0.1 s
    p.SpawnTimeIncome(5.0f);
    Steps(1);
    const Json early = Section("popups");
    ASSERT_EQ(early.size(), 2u);
    EXPECT_EQ(early[0]["text"], std::string("+").append(std::to_string(p.score)))
        << "the score popup first";
    EXPECT_EQ(early[1]["text"], "+00:05");

    // A popup rises and fades out over 0.9 s, and is gone after 0.95 s; the newer popup below it
    // has pushed it up one place of the stack.
    Steps(40);  // the first is 0.92 s old, the second 0.82 s
    const Json late = Section("popups");
    ASSERT_EQ(late.size(), 2u);
    const auto& start =
        dynamic_cast<const engine::RectTransform&>(p.scoreIncomeTemplate->GetTransform());
    const IncomePopup& motion = *p.scoreIncomeTemplate->Owner().GetComponent<IncomePopup>();
    EXPECT_NEAR(late[0]["position"][1].get<float>() - start.AnchoredPosition().y,
                motion.rise + motion.stackStep, 1e-3f)
        << "risen all the way from where the template stands, and one place up";
    EXPECT_NEAR(late[0]["alpha"].get<float>(), 0.0f, 1e-4f);
    EXPECT_GT(late[1]["alpha"].get<float>(), 0.0f);
    EXPECT_LT(late[1]["alpha"].get<float>(), early[1]["alpha"].get<float>());
    Steps(2);
    const Json gone = Section("popups");
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0]["text"], "+00:05");
    Steps(5);
    EXPECT_EQ(Section("popups"), Json::array());
}

TEST_F(PlayDumpTest, TheCameraIsShownAsItFollowsTheHeroDown) {
    Player& p = Load();
    const Json before = Section("camera");
    EXPECT_EQ(before["name"], engine::Camera::Main()->Owner().name);
    // The forward axis is the one the reported Euler angles (z, then x, then y) turn +z to.
    const glm::vec3 forward =
        engine::rotation::Euler(Vec3(before["rotation"])) * glm::vec3(0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(glm::distance(forward, Vec3(before["forward"])), 0.0f, 1e-5f);
    EXPECT_LT(forward.y, 0.0f) << "looking down at the tower";

    p.GetTransform().SetPosition(p.GetTransform().Position() - glm::vec3(0.0f, 7.0f, 0.0f));
    p.UpdateCameraPosition();
    const Json after = Section("camera");
    const glm::vec3 moved = Vec3(after["position"]) - Vec3(before["position"]);
    EXPECT_NEAR(glm::distance(moved, glm::vec3(0.0f, -7.0f, 0.0f)), 0.0f, 1e-4f);
    EXPECT_EQ(after["rotation"], before["rotation"]);
}

TEST_F(PlayDumpTest, TheMusicPlaysOnSilentlyWhileMutedAndIsHeardFromTheCamera) {
    Load();
    Steps(50);
    const Json on = Section("music");
    EXPECT_EQ(on["playing"], true);
    EXPECT_EQ(on["muted"], false);
    EXPECT_EQ(on["volume"], 1.0);
    EXPECT_GT(on["outputVolume"].get<float>(), 0.0f);
    EXPECT_EQ(on["at"], Section("camera")["position"]);

    ASSERT_EQ(Call("MainMenu.MusicOff"), "");
    Steps(50);
    const Json off = Section("music");
    EXPECT_EQ(off["playing"], true);
    EXPECT_EQ(off["muted"], true);
    EXPECT_EQ(off["volume"], 0.0);
    EXPECT_EQ(off["outputVolume"], 0.0);
    EXPECT_NEAR(off["position"].get<double>() - on["position"].get<double>(), 50 * kDt, 1e-3)
        << "the track goes on while silent";

    ASSERT_EQ(Call("MainMenu.MusicOn"), "");
    Steps(1);
    const Json back = Section("music");
    EXPECT_EQ(back["muted"], false);
    EXPECT_GT(back["position"].get<double>(), off["position"].get<double>());
}

TEST_F(PlayDumpTest, EachEffectIsListedWithTheLevelsAndRateTheOutputGot) {
    Load();
    SoundManager& sounds = *SoundManager::instance;
    const engine::AudioListener* listener = engine::AudioSystem::Current().Listener();
    ASSERT_NE(listener, nullptr);
    const engine::Transform& ears = listener->GetTransform();
    const size_t already = Section("sounds").size();

    sounds.PlayJump();
    sounds.volume = 0.5f;
    sounds.PlayBonusCoin();
    sounds.volume = 0.25f;
    // Half a unit to the listener's right, within the distance heard at full level: the left ear
    // keeps 1 - 0.6 of it.
    sounds.PlayClipAtPoint(sounds.fireBall,
                           ears.Position() + ears.Rotation() * glm::vec3(0.5f, 0, 0), 1.5f);
    Steps(1);
    const Json all = Section("sounds");
    ASSERT_EQ(all.size(), already + 3);
    struct Expected {
        const char* sound;
        float left, right, rate;
    };
    const Expected expected[] = {
        {"jump.wav", 0.25f, 0.25f, 1.0f},
        {"bonusCoin.wav", 0.5f, 0.5f, 1.0f},
        {"fireball.wav", 0.1f, 0.25f, 1.5f},
    };
    for (size_t i = 0; i < 3; ++i) {
        const Json& entry = all[already + i];
        SCOPED_TRACE(expected[i].sound);
        EXPECT_EQ(entry["sound"], expected[i].sound);
        EXPECT_NEAR(entry["volume"][0].get<float>(), expected[i].left, 1e-5f);
        EXPECT_NEAR(entry["volume"][1].get<float>(), expected[i].right, 1e-5f);
        EXPECT_FLOAT_EQ(entry["rate"].get<float>(), expected[i].rate);
    }
}

}  // namespace
}  // namespace hero_test
