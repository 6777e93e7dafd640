// The sound pool on the silent backend: loading packaged files by name, what a play passes to
// the output, and which stream gives way when all are busy.

#include "engine/audio/Audio.h"
#include "engine/audio/RecordingBackend.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/TestWav.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace engine;
using Kind = AudioCall::Kind;

namespace {

// Sounds travel from a WAV file through Load to a sound id, and from Play to a stream id on a
// channel. The recording backend logs both the pool's own request and the channel call that
// results, so the tests can tell what was asked from what was done. A full pool picks the stream
// to displace by lowest priority first and greatest age second. Names are resolved against the
// asset directory, which must therefore be set before a load. A final test drives RecordingBackend
// directly to check how its record is trimmed.
class SoundPoolTest : public ::testing::Test {
protected:
    SoundPoolTest() : audio(h.Engine().Service<AudioSystem>()), rec(*audio.Recording()) {
        audio.SetAssetDirectory(h.TempDir());
    }
    void Wav(const std::string& name, double seconds = 0.5) {
        testing_support::WriteWav(h.TempDir() / name, {8000, 1, 16, false, seconds});
    }
    // The channel of the last play call, or -1.
    int LastPlayChannel() const {
        // A dropped play adds no PlayChannel call, so this would then still give the channel of an
        // earlier one. Check the returned stream id, or clear the record, before relying on it.
        auto plays = rec.CallsOf(Kind::PlayChannel);
        return plays.empty() ? -1 : plays.back().channel;
    }

    // Keep this order: members are initialised as declared, and each of the two references is
    // obtained from the member above it.
    testing_support::EngineHarness h;
    AudioSystem& audio;
    AudioRecording& rec;
};

TEST_F(SoundPoolTest, LoadReturnsIdsInOrderAndPlaysTheRightFile) {
    Wav("a.wav");
    Wav("b.wav");
    auto pool = SoundPool::Create(4);
    const int a = pool->Load("a.wav");
    const int b = pool->Load("b.wav");
    EXPECT_GE(a, 1);
    EXPECT_NE(a, b);
    // Each load leaves two entries: PoolLoad holds the name as given and the id returned,
    // LoadSound the full path handed to the backend.
    auto requests = rec.CallsOf(Kind::PoolLoad);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].file, "a.wav");
    EXPECT_EQ(requests[0].handle, a);
    EXPECT_EQ(requests[1].handle, b);
    auto loads = rec.CallsOf(Kind::LoadSound);
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].file, (h.TempDir() / "a.wav").string());
    EXPECT_EQ(loads[1].file, (h.TempDir() / "b.wav").string());

    // Playing the second sound, not the first, would expose a mix-up between pool ids and backend
    // handles. The handle in the channel call is the backend's, so SoundFile is needed to turn it
    // back into a path.
    ASSERT_NE(pool->Play(b, 0.5f, 0.5f, 1, 0, 1.0f), 0);
    EXPECT_EQ(rec.SoundFile(rec.CallsOf(Kind::PlayChannel).back().handle),
              (h.TempDir() / "b.wav").string());
}

TEST_F(SoundPoolTest, UnloadableFilesGiveMinusOneAndALogLine) {
    testing_support::WriteBytes(h.TempDir() / "noise.wav", "this is not a wave file");
    Wav("inside.wav");
    std::filesystem::create_directories(h.TempDir() / "sub");
    // This file really exists, so the refusal of "sub/nested.wav" is owed to the name and not to a
    // missing file.
    Wav("sub/nested.wav");
    auto pool = SoundPool::Create(2);
    struct Case {
        const char* name;
        const char* logged;
    };
    const Case cases[] = {
        {"missing.wav", "missing.wav': no such file"},
        {"noise.wav", "noise.wav': not a RIFF/WAVE file"},
        {"", "'' is not a plain sound file name"},
        {"..", "'..' is not a plain sound file name"},
        {"sub/nested.wav", "'sub/nested.wav' is not a plain sound file name"},
        {"../inside.wav", "'../inside.wav' is not a plain sound file name"},
        {"sub\\nested.wav", "is not a plain sound file name"},
    };
    for (const Case& c : cases) {
        // Several rows expect the same wording, so a message left from an earlier row could hide a
        // missing one.
        h.Log().Clear();
        EXPECT_EQ(pool->Load(c.name), -1) << c.name;
        EXPECT_TRUE(h.Log().Contains(c.logged))
            << c.name << ": " << ::testing::PrintToString(h.Log().Lines());
    }
    // Names that are refused never reach the backend.
    EXPECT_EQ(rec.CallsOf(Kind::LoadSound).size(), 2u);
    // An id that was refused, or never handed out, plays nothing.
    EXPECT_EQ(pool->Play(-1, 1, 1, 1, 0, 1), 0);
    // No Load in this test succeeded, so the pool has no valid id at all.
    EXPECT_EQ(pool->Play(0, 1, 1, 1, 0, 1), 0);
    EXPECT_EQ(pool->Play(7, 1, 1, 1, 0, 1), 0);
    EXPECT_TRUE(rec.CallsOf(Kind::PlayChannel).empty());
}

TEST_F(SoundPoolTest, PlayPassesVolumesLoopsAndRate) {
    Wav("a.wav");
    // Eight streams hold all seven rows at once, so no play here has to displace another, even
    // though one row loops without end.
    auto pool = SoundPool::Create(8);
    const int a = pool->Load("a.wav");
    struct Case {
        const char* what;
        float left, right;
        int loop;
        float rate;
        // Only a right level of exactly -1 means "same as left"; another negative such as -0.5 is
        // clamped to 0, and 1.5 comes down to 1. Rates are held between 0.5 and 2, so 0.1 becomes
        // 0.5 and 9 becomes 2.
        float wantLeft, wantRight;
        int wantLoops;
        float wantRate;
    };
    const Case cases[] = {
        {"right -1 copies left", 0.25f, -1, 0, 1.0f, 0.25f, 0.25f, 0, 1.0f},
        {"separate sides", 0.2f, 0.7f, 0, 1.0f, 0.2f, 0.7f, 0, 1.0f},
        {"repeats and rate", 1.0f, 1.0f, 3, 1.5f, 1.0f, 1.0f, 3, 1.5f},
        {"loop until stopped", 0.5f, -1, -1, 1.0f, 0.5f, 0.5f, -1, 1.0f},
        {"levels clamped", 1.5f, -0.5f, 0, 1.0f, 1.0f, 0.0f, 0, 1.0f},
        {"rate clamped low", 1, -1, 0, 0.1f, 1, 1, 0, 0.5f},
        {"rate clamped high", 1, -1, 0, 9.0f, 1, 1, 0, 2.0f},
    };
    for (const Case& c : cases) {
        const int stream = pool->Play(a, c.left, c.right, 1, c.loop, c.rate);
        ASSERT_NE(stream, 0) << c.what;
        // The request is on record as made; the channel gets the interpreted values.
        const AudioCall request = rec.CallsOf(Kind::PoolPlay).back();
        // The request must keep the raw arguments, for example rate 9 and right -1, even where the
        // channel call below shows clamped or copied values.
        EXPECT_EQ(request.handle, a) << c.what;
        EXPECT_FLOAT_EQ(request.left, c.left) << c.what;
        EXPECT_FLOAT_EQ(request.right, c.right) << c.what;
        EXPECT_EQ(request.loops, c.loop) << c.what;
        EXPECT_FLOAT_EQ(request.rate, c.rate) << c.what;
        EXPECT_EQ(request.stream, stream) << c.what;
        const AudioCall call = rec.CallsOf(Kind::PlayChannel).back();
        EXPECT_FLOAT_EQ(call.left, c.wantLeft) << c.what;
        EXPECT_FLOAT_EQ(call.right, c.wantRight) << c.what;
        EXPECT_EQ(call.loops, c.wantLoops) << c.what;
        EXPECT_FLOAT_EQ(call.rate, c.wantRate) << c.what;
    }
}

TEST_F(SoundPoolTest, TheOldestOfTheLowestPriorityGivesWay) {
    Wav("old.wav");
    Wav("new.wav");
    struct Case {
        const char* what;
        std::vector<int> playing;  // priorities of the busy streams, oldest first
        int priority;              // of the new sound
        // With {2, 1, 1} and a newcomer of 1, the lowest priority is 1 and its oldest holder is
        // index 1; the older stream of priority 2 is spared. A newcomer equal to the lowest still
        // gets in, and only one below all of them is dropped.
        int givesWay;              // index into `playing`, or -1: the new sound is dropped
    };
    const Case cases[] = {
        {"equal priorities: the oldest", {1, 1, 1}, 1, 0},
        {"higher newcomer: the oldest of equals", {1, 1, 1}, 2, 0},
        {"lower than all: dropped", {1, 1, 1}, 0, -1},
        {"lowest is not the oldest", {2, 1, 1}, 1, 1},
        {"single lowest, younger than a higher one", {2, 2, 1}, 2, 2},
        {"lowest in the middle", {2, 1, 3}, 1, 1},
        {"newcomer equal to the lowest", {3, 2, 2}, 2, 1},
        {"newcomer above all", {1, 2, 1}, 5, 0},
        {"lower than all mixed", {3, 2, 2}, 1, -1},
        {"negative priorities", {-1, -2, -2}, -2, 1},
    };
    for (const Case& c : cases) {
        // The pool has exactly as many streams as the row lists, so it is full when the newcomer
        // arrives. Each row's pool is destroyed at its end, which frees the channels for the next.
        auto pool = SoundPool::Create(static_cast<int>(c.playing.size()));
        const int oldSound = pool->Load("old.wav");
        const int newSound = pool->Load("new.wav");
        std::vector<int> channels;
        for (int p : c.playing) {
            // Endless looping keeps these streams busy, and starting them in list order makes the
            // index match the age.
            ASSERT_NE(pool->Play(oldSound, 1, -1, p, -1, 1), 0) << c.what;
            channels.push_back(LastPlayChannel());
        }
        // Removes the plays that filled the pool, so the checks for a dropped sound can demand an
        // empty record.
        rec.ClearCalls();
        const int stream = pool->Play(newSound, 1, -1, c.priority, 0, 1);
        if (c.givesWay < 0) {
            EXPECT_EQ(stream, 0) << c.what;
            EXPECT_TRUE(rec.CallsOf(Kind::PlayChannel).empty()) << c.what;
            EXPECT_TRUE(rec.CallsOf(Kind::StopChannel).empty()) << c.what;
        } else {
            EXPECT_NE(stream, 0) << c.what;
            EXPECT_EQ(LastPlayChannel(), channels[static_cast<size_t>(c.givesWay)]) << c.what;
        }
        // The count is the same either way: a displaced stream is replaced one for one, and a
        // dropped sound changes nothing.
        EXPECT_EQ(pool->PlayingStreams(), static_cast<int>(c.playing.size())) << c.what;
    }
}

TEST_F(SoundPoolTest, GivingWayMovesOnToTheNextOldest) {
    Wav("a.wav");
    auto pool = SoundPool::Create(3);
    const int a = pool->Load("a.wav");
    std::vector<int> order;
    // Six plays into three streams of equal priority. A replacement counts as the youngest, so the
    // fifth play finds the second stream oldest, and the channels run 1, 2, 3, 1, 2, 3 by order of
    // first use.
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(pool->Play(a, 1, -1, 1, -1, 1), 0);
        order.push_back(LastPlayChannel());
    }
    // Streams 4, 5, 6 replace 1, 2, 3 in the order those started.
    EXPECT_EQ(order[3], order[0]);
    EXPECT_EQ(order[4], order[1]);
    EXPECT_EQ(order[5], order[2]);
}

TEST_F(SoundPoolTest, FinishedStreamsAreFreeAgain) {
    Wav("short.wav", 0.5);
    Wav("long.wav", 10);
    auto pool = SoundPool::Create(2);
    const int shortSound = pool->Load("short.wav");
    const int longSound = pool->Load("long.wav");
    ASSERT_NE(pool->Play(longSound, 1, -1, 5, 0, 1), 0);
    const int longChannel = LastPlayChannel();
    ASSERT_NE(pool->Play(shortSound, 1, -1, 5, 1, 2.0f), 0);  // two passes at double speed: 0.5 s
    EXPECT_EQ(pool->PlayingStreams(), 2);
    // The checks at 0.4 s and 0.6 s lie on either side of the short sound's end at 0.5 s.
    h.RunFor(0.4);
    EXPECT_EQ(pool->PlayingStreams(), 2);
    h.RunFor(0.2);
    EXPECT_EQ(pool->PlayingStreams(), 1);
    // A lower priority still gets the free stream and leaves the busy one alone.
    rec.ClearCalls();
    // Priority 0 is below the long sound's 5 and would be dropped from a full pool, so success
    // shows that a free stream is used before priorities are compared.
    EXPECT_NE(pool->Play(shortSound, 1, -1, 0, 0, 1), 0);
    EXPECT_NE(LastPlayChannel(), longChannel);
    EXPECT_TRUE(rec.CallsOf(Kind::StopChannel).empty());
}

TEST_F(SoundPoolTest, StopEndsOnlyItsOwnStream) {
    Wav("a.wav");
    auto pool = SoundPool::Create(2);
    const int a = pool->Load("a.wav");
    const int first = pool->Play(a, 1, -1, 1, -1, 1);
    const int second = pool->Play(a, 1, -1, 1, -1, 1);
    pool->Stop(first);
    EXPECT_EQ(pool->PlayingStreams(), 1);
    pool->Stop(first);  // already stopped: nothing more
    // 0 is what Play returns when nothing started, so a caller may pass such a result straight to
    // Stop.
    pool->Stop(0);
    EXPECT_EQ(pool->PlayingStreams(), 1);
    pool->Stop(second);
    EXPECT_EQ(pool->PlayingStreams(), 0);
}

TEST_F(SoundPoolTest, PoolsAndSourcesUseSeparateChannels) {
    Wav("a.wav");
    auto first = SoundPool::Create(3);
    auto second = SoundPool::Create(2);
    const int a1 = first->Load("a.wav");
    const int a2 = second->Load("a.wav");
    std::vector<int> channels;
    for (int i = 0; i < 3; ++i) {
        first->Play(a1, 1, -1, 1, -1, 1);
        channels.push_back(LastPlayChannel());
    }
    for (int i = 0; i < 2; ++i) {
        second->Play(a2, 1, -1, 1, -1, 1);
        channels.push_back(LastPlayChannel());
    }
    std::sort(channels.begin(), channels.end());
    // After sorting, equal channels would be neighbours, so reaching the end means all five are
    // different.
    EXPECT_EQ(std::adjacent_find(channels.begin(), channels.end()), channels.end());
    EXPECT_EQ(first->PlayingStreams(), 3);
    EXPECT_EQ(second->PlayingStreams(), 2);
    // A destroyed pool frees its channels and stops its sounds.
    second.reset();
    // Five streams were looping; the two of the destroyed pool stop and the three of the first
    // pool go on.
    EXPECT_EQ(rec.PlayingChannelCount(), 3);
}

TEST(SoundPoolCreateTest, ABadStreamCountIsLoggedAndTakenAsOne) {
    testing_support::EngineHarness h;
    // The count is raised to one instead of the pool being refused, so the caller still gets a
    // pool it can use.
    auto pool = SoundPool::Create(0);
    EXPECT_EQ(pool->MaxStreams(), 1);
    EXPECT_TRUE(h.Log().Contains("SoundPool: 0 streams asked for; using 1"));
}

}  // namespace

namespace {

TEST(RecordingBackendTest, TheRecordKeepsTheLatestCallsWithinItsLimit) {
    RecordingBackend rec;
    // The channel number passed to StopChannel below serves only as a serial number. Calls are
    // recorded even for channels beyond the single one set here.
    rec.SetChannelCount(1);
    const int total = static_cast<int>(RecordingBackend::kRecordLimit) + 10;
    for (int i = 0; i < total; ++i)
        rec.StopChannel(i);
    EXPECT_LE(rec.Calls().size(), RecordingBackend::kRecordLimit);
    // The lower bound leaves room for trimming in blocks: the record may shrink well under its
    // limit, but not below half of it.
    EXPECT_GE(rec.Calls().size(), RecordingBackend::kRecordLimit / 2);
    EXPECT_EQ(rec.Calls().back().channel, total - 1);
    // With n calls kept, the first must be number total - n, so the oldest calls were the ones
    // dropped. If the record were exactly full, it would begin at call 10.
    EXPECT_EQ(rec.Calls().front().channel, total - static_cast<int>(rec.Calls().size()));
}

}  // namespace
