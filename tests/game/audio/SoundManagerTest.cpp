// The sound manager: the pool filled once in order, every pooled call's arguments, mute on both
// paths, the temporary clip objects, and the first manager carrying on across scene loads.

#include "AudioSceneFixture.h"

#include <functional>
#include <map>

using engine::AudioCall;
using Kind = engine::AudioCall::Kind;

namespace {

// Calls the manager's play methods and reads the results from two places: the recorded pool and
// channel calls, and the TempAudio objects in the scene. A pooled effect shows up as a PoolPlay
// and a PlayChannel, while a clip effect creates a temporary object with its own source. The tests
// go through SoundManager::instance, so LoadScene has to come first. The record keeps growing
// until ClearCalls, which separates the calls under test from earlier ones. Random draws are
// checked against a second generator with the same seed.
class SoundManagerTest : public testing_support::AudioSceneFixture {
protected:
    // Every pooled operation with the file it must play ("platform" for the three variants).
    struct Effect {
        const char* name;
        std::function<void(SoundManager&)> play;
        const char* file;
    };
    static std::vector<Effect> PooledEffects() {
        return {
            {"PlayJump", [](SoundManager& m) { m.PlayJump(); }, "jump.wav"},
            {"PlayDeath", [](SoundManager& m) { m.PlayDeath(); }, "death.wav"},
            {"PlayPlatform", [](SoundManager& m) { m.PlayPlatform(4); }, "platform"},
            {"PlayBonusShield", [](SoundManager& m) { m.PlayBonusShield(); }, "bonusShield.wav"},
            {"PlayBonusCoin", [](SoundManager& m) { m.PlayBonusCoin(); }, "bonusCoin.wav"},
            {"PlayBonusSpeed", [](SoundManager& m) { m.PlayBonusSpeed(); }, "bonusSpeed.wav"},
            {"PlayShieldPlatform", [](SoundManager& m) { m.PlayShieldPlatform(); },
             "shieldPlatform.wav"},
            {"PlayShieldLost", [](SoundManager& m) { m.PlayShieldLost(); }, "shieldLost.wav"},
            {"PlayNewHero", [](SoundManager& m) { m.PlayNewHero(); }, "newHero.wav"},
        };
    }
};

TEST_F(SoundManagerTest, EarlySetUpFillsThePoolOnceInTheGivenOrder) {
    LoadScene();
    ASSERT_TRUE(SoundManager::instance);
    auto loads = rec.CallsOf(Kind::PoolLoad);
    ASSERT_EQ(loads.size(), testing_support::PoolFiles().size());
    for (size_t i = 0; i < loads.size(); ++i) {
        EXPECT_EQ(loads[i].file, testing_support::PoolFiles()[i]) << i;
        EXPECT_GE(loads[i].handle, 1) << loads[i].file;
    }
    EXPECT_EQ(audio.ChannelCount(), 8) << "a pool of 8 streams";
    EXPECT_TRUE(SoundManager::instance->Owner().SurvivesSceneLoads());
}

TEST_F(SoundManagerTest, PooledCallsPassTheVolumeAndFixedArgumentsForTheirOwnSound) {
    LoadScene();
    SoundManager& m = *SoundManager::instance;
    std::map<int, std::string> fileOfId;  // pool sound id -> file, from the load record
    // Read before the first ClearCalls below, which would drop the load records.
    for (const AudioCall& c : rec.CallsOf(Kind::PoolLoad))
        fileOfId[c.handle] = c.file;

    for (const Effect& e : PooledEffects()) {
        rec.ClearCalls();
        e.play(m);
        auto plays = rec.CallsOf(Kind::PoolPlay);
        ASSERT_EQ(plays.size(), 1u) << e.name;
        const AudioCall& p = plays[0];
        EXPECT_FLOAT_EQ(p.left, 0.25f) << e.name;
        // The pool receives the volume on the left and -1 on the right. The channel check further
        // down finds 0.25 on both sides, so a negative right value ends up as the left one.
        EXPECT_FLOAT_EQ(p.right, -1.0f) << e.name;
        EXPECT_EQ(p.priority, 1) << e.name;
        EXPECT_EQ(p.loops, 0) << e.name;
        EXPECT_FLOAT_EQ(p.rate, 1.0f) << e.name;
        EXPECT_NE(p.stream, 0) << e.name;
        const std::string& file = fileOfId[p.handle];
        if (std::string(e.file) == "platform") {
            // rfind with position 0 matches only at the start of the name, so each of the three
            // variants passes; which one is drawn is tested separately.
            EXPECT_EQ(file.rfind("platform_", 0), 0u) << e.name << " played " << file;
        } else {
            EXPECT_EQ(file, e.file) << e.name;
        }
        // Both sides of the output get the manager's volume.
        auto channel = rec.CallsOf(Kind::PlayChannel);
        ASSERT_EQ(channel.size(), 1u) << e.name;
        EXPECT_FLOAT_EQ(channel[0].left, 0.25f) << e.name;
        EXPECT_FLOAT_EQ(channel[0].right, 0.25f) << e.name;
    }
    // A changed volume is what the next call passes.
    m.volume = 0.6f;
    rec.ClearCalls();
    m.PlayJump();
    EXPECT_FLOAT_EQ(rec.CallsOf(Kind::PoolPlay).at(0).left, 0.6f);
}

TEST_F(SoundManagerTest, NinthSimultaneousSoundTakesTheOldestStream) {
    LoadScene();
    SoundManager& m = *SoundManager::instance;
    // Eight sounds fill the eight streams. No frame runs in between, so none of the 0.3 s clips
    // has ended when the ninth call comes.
    for (int i = 0; i < 8; ++i)
        m.PlayDeath();
    rec.ClearCalls();
    m.PlayJump();
    EXPECT_NE(rec.CallsOf(Kind::PoolPlay).at(0).stream, 0);
    EXPECT_EQ(PooledFilesPlayed(), (std::vector<std::string>{"jump.wav"}));
    // Still 8: the new sound replaced one instead of being dropped or adding a ninth channel.
    EXPECT_EQ(rec.PlayingChannelCount(), 8);
}

TEST_F(SoundManagerTest, MuteSilencesBothPathsAndCreatesNoTempAudio) {
    LoadScene();
    SoundManager& m = *SoundManager::instance;
    m.mute = true;
    engine::RandomGenerator oracle(1);  // the harness seeds the engine's generator with 1
    rec.ClearCalls();
    for (const Effect& e : PooledEffects())
        e.play(m);
    m.PlayOpenCage();
    m.PlayFireBall({1, 2, 3});
    EXPECT_FALSE(m.PlayClipAtPoint(fireBall, {0, 0, 0}, 1.0f));
    EXPECT_TRUE(rec.CallsOf(Kind::PoolPlay).empty());
    EXPECT_TRUE(rec.CallsOf(Kind::PlayChannel).empty());
    EXPECT_EQ(CountObjects("TempAudio"), 0u);
    // The muted platform call drew nothing: the engine's generator is where a fresh one is.
    EXPECT_EQ(engine::Random::Range(0, 1000000), oracle.Range(0, 1000000));

    m.mute = false;
    m.PlayJump();
    m.PlayFireBall({1, 2, 3});
    EXPECT_EQ(rec.CallsOf(Kind::PoolPlay).size(), 1u);
    EXPECT_EQ(CountObjects("TempAudio"), 1u);
}

TEST_F(SoundManagerTest, PlatformVariantIsTheEnginesDrawWhateverTheRow) {
    LoadScene();
    SoundManager& m = *SoundManager::instance;
    engine::RandomGenerator oracle(1);
    std::map<std::string, int> counts;
    constexpr int kCalls = 3000;
    rec.ClearCalls();
    for (int i = 0; i < kCalls; ++i) {
        if (i % 7 == 0) {
            m.mute = true;  // muted calls in between must not shift the sequence
            m.PlayPlatform(i);
            m.mute = false;
        }
        m.PlayPlatform(i % 5);
        // The draw is 0, 1 or 2, as the upper bound 3 is excluded, and the file number is one
        // more: a draw of 2 means platform_3.wav. The row passed as i % 5 has no part in it.
        const std::string want = "platform_" + std::to_string(oracle.Range(0, 3) + 1) + ".wav";
        // The record is not cleared inside the loop, so the newest play is the last entry.
        const std::string got = PooledFilesPlayed().back();
        ASSERT_EQ(got, want) << "call " << i;
        ++counts[got];
    }
    for (const char* f : {"platform_1.wav", "platform_2.wav", "platform_3.wav"}) {
        // 3000 calls give 1000 expected for each variant, with 150 either way allowed.
        EXPECT_NEAR(counts[f], kCalls / 3, kCalls / 20) << f;
    }
}

TEST_F(SoundManagerTest, TempAudioLivesForTheClipLengthWhateverThePitch) {
    LoadScene();
    h.RunFrames(10);  // not at time zero
    SoundManager& m = *SoundManager::instance;
    const double frame = 1.0 / 60.0;
    for (float pitch : {0.5f, 1.0f, 2.0f}) {
        rec.ClearCalls();
        const glm::vec3 at{1.5f, -2.0f, 0.5f};
        // The Ref turns false once its object is gone, which the checks at the end depend on; the
        // plain reference temp must not be used after that.
        engine::Ref<engine::AudioSource> source = m.PlayClipAtPoint(openCage, at, pitch);
        ASSERT_TRUE(source) << pitch;
        engine::SceneObject& temp = source->Owner();
        EXPECT_EQ(temp.name, "TempAudio");
        EXPECT_EQ(temp.GetTransform().Position(), at);
        EXPECT_EQ(source->clip, openCage);
        EXPECT_FLOAT_EQ(source->pitch, pitch);
        EXPECT_FLOAT_EQ(source->volume, 0.25f);
        EXPECT_FALSE(source->loop) << "left at the default";
        EXPECT_TRUE(source->IsPlaying());
        EXPECT_FLOAT_EQ(rec.CallsOf(Kind::PlayChannel).at(0).rate, pitch);

        // 0.8 s is 48 frames of 1/60 s, so this stops after 47 and the single frame below is the
        // 48th. At pitch 0.5 the clip would need 1.6 s to play through and at 2.0 only 0.4 s, yet
        // the object lasts 0.8 s each time.
        h.RunFor(kCageSeconds - frame);
        EXPECT_TRUE(source) << "pitch " << pitch << ": still there one frame before the end";
        h.RunFrames(1);
        EXPECT_FALSE(source) << "pitch " << pitch << ": gone after the clip's length";
        EXPECT_EQ(CountObjects("TempAudio"), 0u);
    }
}

TEST_F(SoundManagerTest, CageAndFireballPlayWhereTheyHappen) {
    LoadScene();
    SoundManager& m = *SoundManager::instance;
    m.PlayOpenCage();
    m.PlayFireBall({2, 0, -1});
    std::vector<engine::AudioSource*> sources = All<engine::AudioSource>();
    std::map<std::string, glm::vec3> where;
    for (engine::AudioSource* s : sources) {
        // The Music object has an AudioSource as well, so the name picks out the temporary ones.
        if (s->Owner().name == "TempAudio")
            where[s->clip->Name()] = s->GetTransform().Position();
    }
    ASSERT_EQ(where.size(), 2u);
    // PlayOpenCage takes no position: its sound is placed where the manager's mainCamera is.
    EXPECT_EQ(where["openCage"], kCameraPosition);
    EXPECT_EQ(where["fireBall"], glm::vec3(2, 0, -1));
    // Several at once, each removing itself after its own clip.
    h.RunFor(0.5);
    // The fireBall clip lasts 0.5 s and openCage 0.8 s, so one object is left now and none after
    // another 0.3 s.
    EXPECT_EQ(CountObjects("TempAudio"), 1u);
    h.RunFor(0.3);
    EXPECT_EQ(CountObjects("TempAudio"), 0u);
}

TEST_F(SoundManagerTest, AClipEffectWithoutAClipLeavesNothing) {
    LoadScene();
    SoundManager& m = *SoundManager::instance;
    m.fireBall = nullptr;
    m.PlayFireBall({0, 0, 0});
    // A null clip has to be handled on both ways in: through the manager's own field above, and
    // passed directly, where the result is an empty Ref.
    EXPECT_FALSE(m.PlayClipAtPoint(nullptr, {0, 0, 0}, 1.0f));
    EXPECT_EQ(CountObjects("TempAudio"), 0u);
}

TEST_F(SoundManagerTest, ASecondSceneLoadKeepsTheFirstManager) {
    LoadScene();
    h.RunFrames(2);
    engine::Ref<SoundManager> first = SoundManager::instance;
    // Both values differ from a new manager's 0.25 and unmuted state, so a replaced or reset
    // manager would show.
    first->volume = 0.5f;
    first->mute = true;
    ReloadScene();
    ReloadScene();

    EXPECT_TRUE(first);
    EXPECT_EQ(SoundManager::instance, first);
    EXPECT_EQ(rec.CallsOf(Kind::PoolLoad).size(), testing_support::PoolFiles().size())
        << "nothing is loaded again";
    std::vector<SoundManager*> managers = All<SoundManager>();
    // Two reloads, yet only two managers: the copy from the first reload went away with its scene.
    ASSERT_EQ(managers.size(), 2u) << "the survivor and this scene's idle copy";
    SoundManager* copy = managers[0] == first.Get() ? managers[1] : managers[0];
    EXPECT_FALSE(copy->Owner().SurvivesSceneLoads());

    // Effects go on through the first manager, with its own mute and volume.
    rec.ClearCalls();
    SoundManager::instance->PlayJump();
    EXPECT_TRUE(rec.CallsOf(Kind::PoolPlay).empty()) << "still muted";
    SoundManager::instance->mute = false;
    SoundManager::instance->PlayJump();
    ASSERT_EQ(rec.CallsOf(Kind::PoolPlay).size(), 1u);
    EXPECT_FLOAT_EQ(rec.CallsOf(Kind::PoolPlay)[0].left, 0.5f);
    EXPECT_EQ(PooledFilesPlayed(), (std::vector<std::string>{"jump.wav"}));
    // The idle copy has no pool and plays nothing.
    copy->PlayJump();
    // Still the single play made through the instance above.
    EXPECT_EQ(rec.CallsOf(Kind::PoolPlay).size(), 1u);
}

}  // namespace
