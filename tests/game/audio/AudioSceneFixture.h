#pragma once
// A small stand-in for the game scene with what sound needs: a camera with the listener, the
// sound manager with its two clips, and the music object. Sound files are written into the
// harness's private directory, which becomes the packaged-sound directory.

#include "engine/audio/Audio.h"
#include "game/audio/Music.h"
#include "game/audio/SoundManager.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/TestWav.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testing_support {

// The pool's files in the order the manager loads them.
inline const std::vector<std::string>& PoolFiles() {
    static const std::vector<std::string> files = {
        "jump.wav",           "death.wav",       "platform_1.wav", "platform_2.wav",
        "platform_3.wav",     "bonusShield.wav", "bonusCoin.wav",  "bonusSpeed.wav",
        "shieldPlatform.wav", "shieldLost.wav",  "newHero.wav"};
    return files;
}

class AudioSceneFixture : public ::testing::Test {
protected:
    static constexpr glm::vec3 kCameraPosition{0, 5, -8};
    static constexpr double kCageSeconds = 0.8;
    static constexpr double kTrackSeconds = 40;

    AudioSceneFixture()
        : audio(h.Engine().Service<engine::AudioSystem>()), rec(*audio.Recording()) {
        audio.SetAssetDirectory(h.TempDir());
        for (const std::string& f : PoolFiles())
            WriteWav(h.TempDir() / f, {8000, 1, 16, false, 0.3});
        WriteWav(h.TempDir() / "openCage.wav", {8000, 1, 16, false, kCageSeconds});
        WriteWav(h.TempDir() / "fireBall.wav", {8000, 1, 16, false, 0.5});
        WriteWav(h.TempDir() / "music.wav", {8000, 1, 16, false, kTrackSeconds});
        openCage = engine::AudioClip::Load(h.TempDir() / "openCage.wav");
        fireBall = engine::AudioClip::Load(h.TempDir() / "fireBall.wav");
        track = engine::AudioClip::Load(h.TempDir() / "music.wav");
        h.Engine().scenes.Register("SampleScene", 0, [this] { BuildScene(); });
    }

    void BuildScene() {
        engine::SceneObject& camera = engine::SceneObject::Create("Main Camera");
        camera.GetTransform().SetPosition(kCameraPosition);
        camera.AddComponent<engine::AudioListener>();

        engine::SceneObject& sounds = engine::SceneObject::Create("SoundManager");
        auto& manager = sounds.AddComponent<SoundManager>();
        manager.openCage = openCage;
        manager.fireBall = fireBall;
        manager.mainCamera = engine::Ref<engine::Transform>(&camera.GetTransform());

        engine::SceneObject& music = engine::SceneObject::Create("Music");
        music.GetTransform().SetPosition(kCameraPosition);
        auto& source = music.AddComponent<engine::AudioSource>();
        source.clip = track;
        source.music = true;
        source.loop = true;
        music.AddComponent<Music>();
    }

    void LoadScene() { h.Engine().scenes.LoadSceneImmediately("SampleScene"); }
    // A reload the way the game does it: requested during a frame, done at its end.
    void ReloadScene() {
        h.Engine().scenes.LoadScene("SampleScene");
        h.RunFrames(1);
    }

    // Every object in the scene carrying a component of kind T.
    template <typename T>
    std::vector<T*> All() {
        std::vector<T*> out;
        for (engine::SceneObject* root : h.Engine().RootObjects()) {
            root->GetComponentsInChildren<T>(out, true);
        }
        return out;
    }
    size_t CountObjects(const std::string& name) {
        size_t n = 0;
        for (engine::SceneObject* root : h.Engine().RootObjects())
            n += root->name == name;
        return n;
    }

    // The pooled files played since the record was last cleared, in order.
    std::vector<std::string> PooledFilesPlayed() const {
        std::vector<std::string> out;
        for (const engine::AudioCall& c : rec.CallsOf(engine::AudioCall::Kind::PlayChannel)) {
            out.push_back(std::filesystem::path(rec.SoundFile(c.handle)).filename().string());
        }
        return out;
    }

    EngineHarness h;
    engine::AudioSystem& audio;
    engine::AudioRecording& rec;
    std::shared_ptr<engine::AudioClip> openCage;
    std::shared_ptr<engine::AudioClip> fireBall;
    std::shared_ptr<engine::AudioClip> track;
};

}  // namespace testing_support
