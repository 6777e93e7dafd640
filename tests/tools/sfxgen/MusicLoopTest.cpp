// Music tracks: timing on the step grid and the seamless loop.
#include "SfxTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using sfxtest::RenderText;
using sfxtest::Slice;

constexpr int kRate = 44100;

// 120 bpm, 4 steps a beat: a step is 0.125 s. The pad's last note rings 0.6 s past the end
// of the eight-step (1 s) loop; the echo also reaches past it.
std::string TailMusic(const std::string& order, const std::string& echo) {
    return "[music]\ntempo 120\nchannels 2\n"
           "[instrument pad]\nwave triangle\nadsr 0.01 0.05 0.7 0.6\npan -0.3\n"
           "[instrument tick]\nwave sine\nfreq 3000\nadsr 0.001 0.01 0 0.001\n"
           "[pattern p]\npad  C4 - . . E4 - . G4\ntick x . . . x . . .\n"
           "[song]\norder " +
           order + "\n" + echo;
}

double MaxAdjacentStep(const sfxgen::AudioBuffer& b, int channel) {
    double m = 0;
    for (size_t f = 1; f < b.Frames(); ++f) {
        m = std::max(m, static_cast<double>(std::abs(b.At(f, channel) - b.At(f - 1, channel))));
    }
    return m;
}

TEST(MusicLoop, LengthIsExactlyTheStepsOfTheSong) {
    const auto one = RenderText(TailMusic("p", ""));
    const auto three = RenderText(TailMusic("p*3", ""));
    EXPECT_EQ(one.Frames(), static_cast<size_t>(kRate));  // 8 steps x 0.125 s
    EXPECT_EQ(three.Frames(), static_cast<size_t>(3 * kRate));
    EXPECT_EQ(one.channels, 2);
}

TEST(MusicLoop, NotesStartOnTheirSteps) {
    const auto b = RenderText(TailMusic("p", ""));
    // The tick plays on steps 0 and 4 (0 s and 0.5 s); find where its 3 kHz burst starts.
    for (double start : {0.0, 0.5}) {
        const auto x = Slice(b, start - 0.002, start + 0.01, 1);
        const double around = sfxtest::AmplitudeAt(x, 3000, kRate);
        EXPECT_GT(around, 0.01) << "tick at " << start;
    }
    // Between the ticks there is no 3 kHz energy.
    EXPECT_LT(sfxtest::AmplitudeAt(Slice(b, 0.2, 0.45, 1), 3000, kRate), 0.002);
}

TEST(MusicLoop, TailsWrapSoTheLoopIsItsOwnContinuation) {
    // Played twice in a row, a track must sound like its one-loop render repeated: that is
    // what a player looping the file hears. Holds with and without an echo reaching past
    // the end.
    for (const std::string echo : {"", "[echo]\ndelay 0.3\nfeedback 0.5\nmix 0.4\ntone 3000\n"}) {
        SCOPED_TRACE(echo.empty() ? "no echo" : "with echo");
        const auto once = RenderText(TailMusic("p", echo));
        const auto twice = RenderText(TailMusic("p p", echo));
        ASSERT_EQ(twice.Frames(), 2 * once.Frames());
        double worst = 0;
        for (size_t i = 0; i < twice.samples.size(); ++i) {
            worst = std::max(worst, static_cast<double>(std::abs(
                                        twice.samples[i] - once.samples[i % once.samples.size()])));
        }
        EXPECT_LT(worst, 1e-4);
        // The start hears the last note's release even though nothing starts at step 0 on
        // the pad (the C4 starts there, but the G4 from the end is there too).
        const auto head = Slice(once, 0.0, 0.1, 0);
        EXPECT_GT(sfxtest::AmplitudeAt(head, 392.0, kRate), 0.01) << "G4 tail wrapped to the start";
        for (int c = 0; c < 2; ++c) {
            const double seam = std::abs(once.At(0, c) - once.At(once.Frames() - 1, c));
            EXPECT_LE(seam, MaxAdjacentStep(once, c)) << "channel " << c;
        }
    }
}

TEST(MusicLoop, EchoLongerThanTheLoopIsRejected) {
    try {
        RenderText(TailMusic("p", "[echo]\ndelay 1.5\n"));
        FAIL() << "expected an error";
    } catch (const sfxgen::RecipeError& e) {
        EXPECT_NE(e.Problem().find("longer than the music loop"), std::string::npos) << e.what();
    }
}

}  // namespace
