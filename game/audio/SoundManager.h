#pragma once
// Every short sound effect of the game. Frequent effects go through a sound pool filled once
// per process at the first manager's early set-up; the two rare ones (cage, fireball) are clips
// played by a temporary "TempAudio" object that removes itself after the clip's length.
// `mute` silences both paths; `volume` is the level of both. The first manager of the process
// survives scene loads; a copy that arrives with a reloaded scene stays idle.

#include "engine/audio/Audio.h"
#include "engine/core/Core.h"

#include <array>
#include <memory>

class SoundManager : public engine::Component {
public:
    // The current manager: set by the first manager's early set-up, never cleared.
    static engine::Ref<SoundManager> instance;

    bool mute = false;
    float volume = 0.25f;  // left level of a pooled sound (right follows), volume of a clip
    std::shared_ptr<const engine::AudioClip> openCage;  // scene
    std::shared_ptr<const engine::AudioClip> fireBall;  // scene
    // The main camera's transform (scene); the cage effect plays where the camera is.
    engine::Ref<engine::Transform> mainCamera;

    void EarlySetUp() override;

    void PlayJump();
    void PlayDeath();
    void PlayPlatform(int row);  // `row` does not influence the variant
    void PlayBonusShield();
    void PlayBonusCoin();
    void PlayBonusSpeed();
    void PlayShieldPlatform();
    void PlayShieldLost();
    void PlayNewHero();
    void PlayOpenCage();
    void PlayFireBall(const glm::vec3& pos);
    // Plays `clip` at world position `pos` with a pitch factor on a "TempAudio" object removed
    // after the clip's length (not divided by the pitch). Null when muted or without a clip.
    engine::Ref<engine::AudioSource> PlayClipAtPoint(
        const std::shared_ptr<const engine::AudioClip>& clip, const glm::vec3& pos, float pitch);

private:
    // Every pooled effect: volume on the left, right as left, priority 1, once, normal speed.
    void PlayPooled(int id);

    std::unique_ptr<engine::SoundPool> pool;
    int jumpID = 0;
    int deathID = 0;
    std::array<int, 3> platformID{};
    int bonusShieldID = 0;
    int bonusCoinID = 0;
    int bonusSpeedID = 0;
    int shieldPlatformID = 0;
    int shieldLostID = 0;
    int newHeroID = 0;
};
