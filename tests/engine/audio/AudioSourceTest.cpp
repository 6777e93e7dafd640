// Audio sources on the silent backend: levels from distance and direction to the listener,
// playback tied to the component's life, and the music stream keeping its place.

#include "engine/audio/Audio.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/TestWav.h"

#include <gtest/gtest.h>

using namespace engine;
using Kind = AudioCall::Kind;

namespace {

// Sources play into a recording backend, and the tests compare the calls it logged with what each
// source reports about itself. Starting levels are read from the PlayChannel call; later changes
// of position or volume appear as SetChannelVolume calls once a frame has run, so a test must run
// a frame between a change and its check. The harness also supplies the game time by which
// playback advances, so clip ends and loop positions can be calculated exactly.
class AudioSourceTest : public ::testing::Test {
protected:
    // Recording() must be non-null here. That holds while the silent backend is in use; once a
    // real device is open it returns null.
    AudioSourceTest() : audio(h.Engine().Service<AudioSystem>()), rec(*audio.Recording()) {}

    std::shared_ptr<AudioClip> Clip(const std::string& name, double seconds) {
        const auto file = h.TempDir() / name;
        testing_support::WriteWav(file, {8000, 1, 16, false, seconds});
        return AudioClip::Load(file);
    }
    // The object name "source" matters: the log expectations below quote it.
    AudioSource& Source(const glm::vec3& at, std::shared_ptr<AudioClip> clip) {
        SceneObject& o = SceneObject::Create("source");
        o.GetTransform().SetPosition(at);
        AudioSource& s = o.AddComponent<AudioSource>();
        s.clip = std::move(clip);
        return s;
    }

    // The order of these members matters: they are initialised as declared, audio is fetched from
    // h, and rec from audio.
    testing_support::EngineHarness h;
    AudioSystem& audio;
    AudioRecording& rec;
};

TEST_F(AudioSourceTest, LevelsFollowDistanceAndDirection) {
    auto clip = Clip("tone.wav", 5);
    SceneObject& ears = SceneObject::Create("camera");
    ears.AddComponent<AudioListener>();
    // Rolloff from 1 to 11 units: level 1 - (d - 1) / 10 in between; pan depth 0.6.
    struct Case {
        const char* what;
        float yawDegrees;  // of the listener
        glm::vec3 at;
        float volume;
        bool spatial;
        // The side facing away gets level * (1 - 0.6 * sideways), where sideways is the lateral
        // share of the direction. Right at 5: level 1 - 4 / 10 = 0.6, so left is 0.6 * 0.4 = 0.24.
        // The 3-4-5 row at half volume: level 0.3, sideways 3 / 5, so left is 0.3 * (1 - 0.36) =
        // 0.192.
        float left, right;
    };
    const Case cases[] = {
        {"at the listener", 0, {0, 0, 0}, 1, true, 1, 1},
        {"inside the full-level radius, to the right", 0, {0.5f, 0, 0}, 1, true, 0.4f, 1},
        {"ahead at 5", 0, {0, 0, 5}, 1, true, 0.6f, 0.6f},
        {"behind at 5", 0, {0, 0, -5}, 1, true, 0.6f, 0.6f},
        {"right at 5", 0, {5, 0, 0}, 1, true, 0.24f, 0.6f},
        {"left at 5", 0, {-5, 0, 0}, 1, true, 0.6f, 0.24f},
        {"above at 5: no pan", 0, {0, 5, 0}, 1, true, 0.6f, 0.6f},
        {"half volume, front-right 3-4-5", 0, {3, 0, 4}, 0.5f, true, 0.192f, 0.3f},
        {"beyond the silent radius", 0, {0, 0, 20}, 1, true, 0, 0},
        {"listener turned 90: +x is ahead", 90, {5, 0, 0}, 1, true, 0.6f, 0.6f},
        {"listener turned 90: -z is right", 90, {0, 0, -5}, 1, true, 0.24f, 0.6f},
        {"not spatial: volume only", 0, {5, 0, 30}, 0.25f, false, 0.25f, 0.25f},
    };
    for (const Case& c : cases) {
        // At yaw 90 the listener's forward turns from +z to +x and its right from +x to -z, so the
        // pan must follow the listener's axes and not the world's.
        ears.GetTransform().SetEulerAngles({0, c.yawDegrees, 0});
        AudioSource& s = Source(c.at, clip);
        s.maxDistance = 11;
        s.volume = c.volume;
        s.spatial = c.spatial;
        s.Play();
        const AudioCall play = rec.CallsOf(Kind::PlayChannel).back();
        EXPECT_NEAR(play.left, c.left, 1e-4) << c.what;
        EXPECT_NEAR(play.right, c.right, 1e-4) << c.what;
        // The objects stay in the scene until the test ends, so each source is silenced before the
        // next row starts its own.
        s.Stop();
    }
}

TEST_F(AudioSourceTest, WithoutAListenerSpatialSourcesPlayAtTheirVolume) {
    // The source lies far off to one side, so equal levels on both sides show that no pan is
    // applied without a listener.
    AudioSource& s = Source({30, 0, 0}, Clip("tone.wav", 1));
    s.volume = 0.25f;
    s.Play();
    EXPECT_FLOAT_EQ(rec.CallsOf(Kind::PlayChannel).back().left, 0.25f);
    EXPECT_FLOAT_EQ(rec.CallsOf(Kind::PlayChannel).back().right, 0.25f);
}

TEST_F(AudioSourceTest, MovesAndVolumeChangesReachTheOutputOncePerFrame) {
    SceneObject& ears = SceneObject::Create("camera");
    ears.AddComponent<AudioListener>();
    AudioSource& s = Source({0, 0, 0}, Clip("tone.wav", 10));
    s.maxDistance = 11;
    s.Play();
    // Frames alone must send nothing: the output is updated only when the calculated levels
    // differ.
    h.RunFrames(3);
    EXPECT_TRUE(rec.CallsOf(Kind::SetChannelVolume).empty()) << "nothing changed";

    s.GetTransform().SetPosition({-5, 0, 0});
    h.RunFrames(1);
    auto updates = rec.CallsOf(Kind::SetChannelVolume);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_NEAR(updates[0].left, 0.6f, 1e-4);
    EXPECT_NEAR(updates[0].right, 0.24f, 1e-4);

    // Two changes in one frame must give a single further call. The distance is now 0, so the
    // level is 1 * 0.5 on both sides.
    s.volume = 0.5f;
    ears.GetTransform().SetPosition({-5, 0, 0});  // the listener catches up
    h.RunFrames(1);
    updates = rec.CallsOf(Kind::SetChannelVolume);
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_NEAR(updates[1].left, 0.5f, 1e-4);
    EXPECT_NEAR(updates[1].right, 0.5f, 1e-4);
}

TEST_F(AudioSourceTest, PlaybackEndsWithTheClipAndWithTheComponent) {
    auto clip = Clip("tone.wav", 0.5);
    AudioSource& s = Source({}, clip);
    s.pitch = 2;  // half a second at double speed
    s.Play();
    EXPECT_FLOAT_EQ(rec.CallsOf(Kind::PlayChannel).back().rate, 2.0f);
    EXPECT_EQ(rec.CallsOf(Kind::PlayChannel).back().loops, 0);
    // Time() is the position in the clip, not elapsed game time: 0.2 s at pitch 2 is 0.4 s of
    // clip. The end falls at 0.25 s, between this run and the next.
    h.RunFor(0.2);
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_NEAR(s.Time(), 0.4, 0.02);
    h.RunFor(0.1);
    EXPECT_FALSE(s.IsPlaying());
    // -1 marks a source that is not playing, which keeps it distinct from position 0.
    EXPECT_EQ(s.Time(), -1);

    // A loops value of -1 repeats without end, while 0 above meant a single pass. Three seconds at
    // double speed cover twelve passes of this clip.
    s.loop = true;
    s.Play();
    EXPECT_EQ(rec.CallsOf(Kind::PlayChannel).back().loops, -1);
    h.RunFor(3);
    EXPECT_TRUE(s.IsPlaying());
    s.Owner().SetActive(false);
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(rec.PlayingChannelCount(), 0);

    // An inactive source refuses to play and says so.
    s.Play();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_TRUE(
        h.Log().Contains("AudioSource on 'source': cannot play while inactive or disabled"));

    s.Owner().SetActive(true);
    s.Play();
    // A frame is run before the check, so the channel need not fall silent inside the Destroy call
    // itself. The reference s must not be used after this.
    h.Engine().Destroy(s.Owner());
    h.RunFrames(1);
    EXPECT_EQ(rec.PlayingChannelCount(), 0);
}

TEST_F(AudioSourceTest, PlayOnEnableStartsWheneverItIsEnabled) {
    auto clip = Clip("tone.wav", 5);
    SceneObject& o = SceneObject::Create("source");
    // The object is inactive while it is being set up, so that adding the component cannot start
    // playback before the clip and the flag are in place.
    o.SetActive(false);
    AudioSource& s = o.AddComponent<AudioSource>();
    s.clip = clip;
    s.playOnEnable = true;
    EXPECT_TRUE(rec.CallsOf(Kind::PlayChannel).empty());
    o.SetActive(true);
    EXPECT_TRUE(s.IsPlaying());
    // Disabling ends the playback and enabling starts it anew, hence a second PlayChannel call. No
    // frame is run, so both take effect at once.
    s.SetEnabled(false);
    s.SetEnabled(true);
    EXPECT_EQ(rec.CallsOf(Kind::PlayChannel).size(), 2u);
}

TEST_F(AudioSourceTest, NoClipPlaysNothingAndSaysWhere) {
    AudioSource& s = Source({}, nullptr);
    s.Play();
    EXPECT_FALSE(s.IsPlaying());
    // The whole record is checked, so not even a stop or volume call may reach the backend.
    EXPECT_TRUE(rec.Calls().empty());
    EXPECT_TRUE(h.Log().Contains("AudioSource on 'source': no clip to play"));
}

TEST_F(AudioSourceTest, WhenAllSourceChannelsAreBusyTheOldestGivesWay) {
    auto clip = Clip("tone.wav", 5);
    std::vector<AudioSource*> sources;
    // The <= creates one source more than there are channels, so the last Play has to take the
    // channel of source 0.
    for (int i = 0; i <= AudioSystem::kSourceChannels; ++i) {
        sources.push_back(&Source({}, clip));
        sources.back()->loop = true;
        sources.back()->Play();
    }
    EXPECT_FALSE(sources[0]->IsPlaying());
    for (size_t i = 1; i < sources.size(); ++i)
        EXPECT_TRUE(sources[i]->IsPlaying()) << i;
    // The displaced source stopping later must not silence the newcomer on its old channel.
    sources[0]->Stop();
    EXPECT_TRUE(sources.back()->IsPlaying());
}

TEST_F(AudioSourceTest, MusicVolumeGoesToZeroAndBackWithoutLosingItsPlace) {
    AudioSource& s = Source({}, Clip("track.wav", 30));
    s.music = true;
    s.loop = true;
    s.Play();
    ASSERT_EQ(rec.CallsOf(Kind::PlayMusic).size(), 1u);
    EXPECT_EQ(rec.CallsOf(Kind::PlayMusic)[0].loops, -1);
    EXPECT_TRUE(rec.CallsOf(Kind::PlayChannel).empty());
    h.RunFor(20);
    s.volume = 0;
    // The position must keep moving while silent: 20 s plus these 5 s gives the 25 s expected
    // below, with one extra frame inside the tolerance.
    h.RunFor(5);
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_FLOAT_EQ(rec.MusicVolume(), 0);
    s.volume = 1;
    h.RunFrames(1);
    EXPECT_NEAR(s.Time(), 25, 0.05);
    auto volumes = rec.CallsOf(Kind::SetMusicVolume);
    // One call for each change of volume, however many frames ran at zero. Together with the
    // single PlayMusic and the absent StopMusic, this shows that silence is not made by stopping
    // and restarting.
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_FLOAT_EQ(volumes[0].volume, 0);
    EXPECT_FLOAT_EQ(volumes[1].volume, 1);
    EXPECT_EQ(rec.CallsOf(Kind::PlayMusic).size(), 1u);
    EXPECT_TRUE(rec.CallsOf(Kind::StopMusic).empty());
    // A looping track wraps round; the music track is opened once.
    h.RunFor(10);
    // 25 s plus 10 s is 35 s, which wraps to 5 s in a 30 s track.
    EXPECT_NEAR(s.Time(), 5, 0.05);
    EXPECT_EQ(rec.CallsOf(Kind::LoadMusic).size(), 1u);
}

TEST_F(AudioSourceTest, ASecondMusicSourceTakesTheStreamOver) {
    auto track = Clip("track.wav", 30);
    AudioSource& first = Source({}, track);
    AudioSource& second = Source({}, track);
    first.music = second.music = true;
    first.Play();
    h.RunFor(1);
    second.Play();
    EXPECT_FALSE(first.IsPlaying());
    EXPECT_TRUE(second.IsPlaying());
    // The newcomer starts from the beginning instead of inheriting the position the first source
    // had reached after 1 s.
    EXPECT_NEAR(second.Time(), 0, 1e-9);
    first.Stop();  // no longer the owner: leaves the stream alone
    EXPECT_TRUE(second.IsPlaying());
    // A track played once ends at its length.
    h.RunFor(30.1);
    EXPECT_FALSE(second.IsPlaying());
}

}  // namespace
