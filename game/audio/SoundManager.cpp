/*
 * Plays the game's sound effects by two routes that share the mute flag and the volume. The named
 * pooled methods pass an id, loaded in EarlySetUp, to PlayPooled; the cage and fireball sounds go
 * to PlayClipAtPoint, which builds a temporary object in the world. EarlySetUp must run before a
 * pooled effect can be heard.
 */
#include "game/audio/SoundManager.h"

engine::Ref<SoundManager> SoundManager::instance;

namespace {
constexpr int kPoolStreams = 8;
constexpr int kPooledPriority = 1;
constexpr int kPlayOnce = 0;
constexpr float kNormalRate = 1.0f;
constexpr float kRightAsLeft = -1.0f;
}  // namespace

void SoundManager::EarlySetUp() {
    if (instance)
        return;  // a copy from a reloaded scene: registers and loads nothing
    instance = this;
    Owner().MarkSurviveSceneLoads();
    pool = engine::SoundPool::Create(kPoolStreams);
    jumpID = pool->Load("jump.wav");
    deathID = pool->Load("death.wav");
    platformID[0] = pool->Load("platform_1.wav");
    platformID[1] = pool->Load("platform_2.wav");
    platformID[2] = pool->Load("platform_3.wav");
    bonusShieldID = pool->Load("bonusShield.wav");
    bonusCoinID = pool->Load("bonusCoin.wav");
    bonusSpeedID = pool->Load("bonusSpeed.wav");
    shieldPlatformID = pool->Load("shieldPlatform.wav");
    shieldLostID = pool->Load("shieldLost.wav");
    newHeroID = pool->Load("newHero.wav");
}

void SoundManager::PlayPooled(int id) {
    // The pool is null until EarlySetUp has filled it, and stays null in an idle copy, so such
    // calls do nothing.
    if (mute || !pool)
        return;
    pool->Play(id, volume, kRightAsLeft, kPooledPriority, kPlayOnce, kNormalRate);
}

void SoundManager::PlayJump() {
    PlayPooled(jumpID);
}
void SoundManager::PlayDeath() {
    PlayPooled(deathID);
}
void SoundManager::PlayBonusShield() {
    PlayPooled(bonusShieldID);
}
void SoundManager::PlayBonusCoin() {
    PlayPooled(bonusCoinID);
}
void SoundManager::PlayBonusSpeed() {
    PlayPooled(bonusSpeedID);
}
void SoundManager::PlayShieldPlatform() {
    PlayPooled(shieldPlatformID);
}
void SoundManager::PlayShieldLost() {
    PlayPooled(shieldLostID);
}
void SoundManager::PlayNewHero() {
    PlayPooled(newHeroID);
}

void SoundManager::PlayPlatform(int /*row*/) {
    // The mute test comes before the draw: a muted call consumes no random number.
    if (mute)
        return;
    // The index must stay within 0 to 2, the three loaded variants.
    PlayPooled(platformID[static_cast<size_t>(engine::Random::Range(0, 3))]);
}

void SoundManager::PlayOpenCage() {
    // Mute is tested only in PlayClipAtPoint, so a missing camera is logged even when muted.
    glm::vec3 at(0.0f);
    if (engine::Transform* camera = mainCamera.Get()) {
        at = camera->Position();
    } else {
        engine::Log::Warning("SoundManager: no main camera; the cage sound plays at the origin");
    }
    PlayClipAtPoint(openCage, at, 1.0f);
}

void SoundManager::PlayFireBall(const glm::vec3& pos) {
    PlayClipAtPoint(fireBall, pos, 1.0f);
}

engine::Ref<engine::AudioSource> SoundManager::PlayClipAtPoint(
    const std::shared_ptr<const engine::AudioClip>& clip, const glm::vec3& pos, float pitch) {
    // Tested before anything is created, so a muted or clipless call leaves no object in the
    // scene.
    if (mute || !clip)
        return nullptr;
    engine::SceneObject& temp = engine::SceneObject::Create("TempAudio");
    temp.GetTransform().SetPosition(pos);
    auto& source = temp.AddComponent<engine::AudioSource>();
    source.clip = clip;
    source.pitch = pitch;
    // Copied once: changing the manager's volume later does not alter a clip already playing.
    source.volume = volume;
    source.Play();
    // The delay fits playback at normal pitch, which both callers here use. At pitch 2 a
    // one-second clip would end after half a second, with the object lingering for the rest.
    engine::Destroy(temp, clip->Length());
    return engine::Ref<engine::AudioSource>(&source);
}
