// The SDL_mixer backend on SDL's dummy driver (a real mixer without a sound card): the same
// loading, giving way and music rules as the silent backend.

#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/TestWav.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace engine;

namespace {

// The fixture opens a device before each test, ahead of any loading, because OpenDevice refuses
// once sounds are loaded. An open device has no recording, so results are judged by returned ids,
// stream counts, playing state and the log. The last test leaves the fixture out, since it needs a
// system whose device is still closed.
class SdlMixerBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads this variable when audio is initialised, so it must be set before OpenDevice.
        // The final 1 replaces a value already in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        audio.SetAssetDirectory(h.TempDir());
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against the
        // silent backend by mistake.
        ASSERT_TRUE(audio.OpenDevice()) << ::testing::PrintToString(h.Log().Lines());
    }
    void Wav(const std::string& name, double seconds) {
        testing_support::WriteWav(h.TempDir() / name, {22050, 1, 16, false, seconds});
    }

    testing_support::EngineHarness h;
    AudioSystem& audio = h.Engine().Service<AudioSystem>();
};

TEST_F(SdlMixerBackendTest, OpensTheDeviceInsteadOfTheSilentBackend) {
    EXPECT_EQ(audio.Recording(), nullptr);
    EXPECT_TRUE(audio.Backend().Audible());
    EXPECT_EQ(audio.Backend().Name(), "sdl_mixer");
    EXPECT_TRUE(h.Log().Contains("audio: device open"));
}

TEST_F(SdlMixerBackendTest, PoolLoadsPlaysAndGivesWay) {
    Wav("a.wav", 0.5);
    testing_support::WriteBytes(h.TempDir() / "noise.wav", "not a wave");
    auto pool = SoundPool::Create(2);
    const int a = pool->Load("a.wav");
    ASSERT_GE(a, 1);
    // The backend numbers its sounds from 0, while pool ids start at 1.
    EXPECT_NEAR(audio.Backend().SoundLength(0), 0.5, 0.01);
    EXPECT_EQ(pool->Load("noise.wav"), -1);
    EXPECT_TRUE(
        h.Log().Contains("audio: cannot load sound '" + (h.TempDir() / "noise.wav").string()));
    EXPECT_EQ(pool->Load("missing.wav"), -1);
    EXPECT_TRUE(h.Log().Contains("missing.wav'"));

    // Both streams loop at priority 1 and fill the pool of two. A newcomer at priority 0 is
    // therefore dropped with id 0, and the next one at priority 1 displaces the older stream,
    // which is first.
    const int first = pool->Play(a, 0.25f, -1, 1, -1, 1.0f);
    const int second = pool->Play(a, 1.0f, 0.2f, 1, -1, 1.5f);  // a resampled copy
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    EXPECT_EQ(pool->PlayingStreams(), 2);
    EXPECT_EQ(pool->Play(a, 1, -1, 0, 0, 1), 0) << "lower than every playing stream";
    const int third = pool->Play(a, 1, -1, 1, -1, 0.75f);
    EXPECT_NE(third, 0);
    EXPECT_EQ(pool->PlayingStreams(), 2);
    pool->Stop(first);  // gave way already: nothing happens
    EXPECT_EQ(pool->PlayingStreams(), 2);
    pool->Stop(second);
    pool->Stop(third);
    EXPECT_EQ(pool->PlayingStreams(), 0);
}

TEST_F(SdlMixerBackendTest, MusicKeepsPlayingThroughVolumeZero) {
    Wav("track.wav", 30);
    SceneObject& o = SceneObject::Create("music");
    AudioSource& s = o.AddComponent<AudioSource>();
    s.clip = AudioClip::Load(h.TempDir() / "track.wav");
    s.music = true;
    s.loop = true;
    s.Play();
    ASSERT_TRUE(s.IsPlaying());
    s.volume = 0;
    h.RunFrames(2);
    EXPECT_TRUE(s.IsPlaying());
    // A stopped source would report -1, so this also catches a stream that was halted at volume
    // zero.
    EXPECT_GE(s.Time(), 0);
    s.volume = 1;
    h.RunFrames(1);
    EXPECT_TRUE(s.IsPlaying());
    s.Stop();
    EXPECT_FALSE(s.IsPlaying());
}

TEST(AudioSystemDeviceTest, OpeningAfterSoundsWereLoadedIsRefused) {
    testing_support::EngineHarness h;
    AudioSystem& audio = h.Engine().Service<AudioSystem>();
    audio.SetAssetDirectory(h.TempDir());
    testing_support::WriteWav(h.TempDir() / "a.wav", {});
    auto pool = SoundPool::Create(1);
    // This load goes to the silent backend. The refused OpenDevice must leave that backend in
    // place, which the non-null Recording() below confirms.
    ASSERT_GE(pool->Load("a.wav"), 1);
    EXPECT_FALSE(audio.OpenDevice());
    EXPECT_NE(audio.Recording(), nullptr);
    EXPECT_TRUE(h.Log().Contains("audio: OpenDevice after sounds were loaded; staying silent"));
}

}  // namespace
