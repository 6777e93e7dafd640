// The background music: started once, muted and unmuted by volume alone, never restarted by a
// scene load.

#include "AudioSceneFixture.h"

using Kind = engine::AudioCall::Kind;

namespace {

// The harness runs the engine frame by frame while a recording keeps the calls made to the sound
// output, and the tests compare Music's state with that record. LoadScene builds the scene with
// the first Music, which becomes Music::instance; ReloadScene builds it again, so a second Music
// appears beside the survivor. Each test loads a scene before it uses the instance.
class MusicTest : public testing_support::AudioSceneFixture {
protected:
    // Dereferences without a check, so it is only for a Music whose object has an AudioSource,
    // which the one in the Bare scene has not.
    engine::AudioSource& Source(Music& m) { return *m.Owner().GetComponent<engine::AudioSource>(); }
};

TEST_F(MusicTest, MutingKeepsThePositionAndAReloadDoesNotRestart) {
    LoadScene();
    ASSERT_TRUE(Music::instance);
    engine::Ref<Music> first = Music::instance;
    EXPECT_TRUE(first->Owner().SurvivesSceneLoads());
    ASSERT_EQ(rec.CallsOf(Kind::PlayMusic).size(), 1u);
    EXPECT_FLOAT_EQ(rec.CallsOf(Kind::PlayMusic)[0].volume, 1.0f);

    h.RunFor(20);
    first->Mute();
    h.RunFor(5);
    EXPECT_TRUE(Source(*first).IsPlaying()) << "muted music plays on silently";
    EXPECT_FLOAT_EQ(rec.MusicVolume(), 0.0f);
    first->Unmute();
    h.RunFrames(1);
    // 20 s before the mute and 5 s during it make 25: the position went on while the volume was 0.
    EXPECT_NEAR(Source(*first).Time(), 25, 0.1);
    EXPECT_FLOAT_EQ(rec.MusicVolume(), 1.0f);

    ReloadScene();
    EXPECT_EQ(Music::instance, first);
    EXPECT_NEAR(Source(*first).Time(), 25, 0.1) << "no restart at the reload";
    h.RunFor(2);
    EXPECT_NEAR(Source(*first).Time(), 27, 0.1);
    EXPECT_EQ(rec.CallsOf(Kind::PlayMusic).size(), 1u);
    EXPECT_TRUE(rec.CallsOf(Kind::StopMusic).empty());
    auto volumes = rec.CallsOf(Kind::SetMusicVolume);
    ASSERT_EQ(volumes.size(), 2u) << "only Mute and Unmute touch the level";
    EXPECT_FLOAT_EQ(volumes[0].volume, 0.0f);
    EXPECT_FLOAT_EQ(volumes[1].volume, 1.0f);
}

TEST_F(MusicTest, TheCopyFromAReloadedSceneNeverStartsItsSource) {
    LoadScene();
    engine::Ref<Music> first = Music::instance;
    ReloadScene();
    std::vector<Music*> all = All<Music>();
    ASSERT_EQ(all.size(), 2u);
    // The order of the search result is not relied on; whichever is not the survivor is the copy.
    Music* copy = all[0] == first.Get() ? all[1] : all[0];
    EXPECT_FALSE(Source(*copy).IsPlaying());
    EXPECT_TRUE(Source(*first).IsPlaying());
    EXPECT_FALSE(copy->Owner().SurvivesSceneLoads());
    // The copy's own mute changes only its idle source, not the music heard.
    copy->Mute();
    h.RunFrames(1);
    EXPECT_FLOAT_EQ(rec.MusicVolume(), 1.0f);
}

TEST_F(MusicTest, MusicWithoutASourceIsReportedByName) {
    h.Engine().scenes.Register("Bare", 1,
                               [] { engine::SceneObject::Create("Music").AddComponent<Music>(); });
    h.Engine().scenes.LoadSceneImmediately("Bare");
    EXPECT_TRUE(h.Log().Contains("Music on 'Music': no audio source to play"));
    Music::instance->Mute();  // harmless
    EXPECT_TRUE(rec.CallsOf(Kind::PlayMusic).empty());
}

}  // namespace
