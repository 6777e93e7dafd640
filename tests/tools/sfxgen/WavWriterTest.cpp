/*
 * Encodes small buffers to WAV bytes and reads them back with the test decoder to check the header
 * fields, the conversion to 16 bits and the channel order. The last two tests go to disk: a
 * written file must equal the in-memory encoding byte for byte, and a failed write must throw an
 * error that contains the path.
 */
#include "SfxTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace {

using sfxgen::AudioBuffer;
using sfxtest::DecodeWav;

// The sine advances per sample, not per frame, so the two channels of a stereo frame differ. The
// sample rate stays at the buffer's default of 44100, which the header test expects.
AudioBuffer Buffer(int channels, size_t frames) {
    AudioBuffer b;
    b.channels = channels;
    b.samples.resize(frames * channels);
    for (size_t i = 0; i < b.samples.size(); ++i) {
        b.samples[i] = static_cast<float>(std::sin(0.01 * static_cast<double>(i)) * 0.8);
    }
    return b;
}

// A file that cannot be opened yields an empty vector, so comparing it with a real encoding fails.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WavWriter, HeaderDescribesTheDataExactly) {
    struct Case {
        int channels;
        size_t frames;
    };
    const Case cases[] = {
        {1, 1000},  // mono effect
        {2, 441},   // stereo music
        {1, 0},     // empty: a valid file with an empty data chunk
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.frames << " frames");
        const auto w = DecodeWav(sfxgen::EncodeWav(Buffer(c.channels, c.frames)));
        ASSERT_TRUE(w.ok) << w.error;
        EXPECT_EQ(w.format, 1);  // integer PCM
        EXPECT_EQ(w.fmtSize, 16u);
        EXPECT_EQ(w.channels, c.channels);
        EXPECT_EQ(w.sampleRate, 44100u);
        EXPECT_EQ(w.bitsPerSample, 16);
        EXPECT_EQ(w.blockAlign, c.channels * 2);
        EXPECT_EQ(w.byteRate, 44100u * c.channels * 2);
        EXPECT_EQ(w.dataSize, c.frames * c.channels * 2);
        // The RIFF size leaves out the 8 bytes of its own tag and size field, hence 44 - 8 = 36.
        // For 441 stereo frames the data takes 441 * 2 * 2 = 1764 bytes and the RIFF size is 1800.
        EXPECT_EQ(w.riffSize, 36 + w.dataSize);
        EXPECT_EQ(w.samples.size(), c.frames * c.channels);
    }
}

TEST(WavWriter, QuantisesRoundsAndClamps) {
    struct Case {
        float level;
        std::int16_t expected;
    };
    const Case cases[] = {
        {0.0f, 0},                    // silence
        {1.0f, 32767},                // full scale
        {-1.0f, -32767},              // symmetric: -32768 is never used
        {0.5f, 16384},                // 16383.5 rounds away from zero
        {-0.25f, -8192},              // -8191.75 rounds to nearest
        {1.5f, 32767},                // over full scale clamps instead of wrapping
        {-3.0f, -32767}, {1e-6f, 0},  // below half a step
    };
    // The buffer is mono by default, so each level is one frame and decoded sample i belongs to
    // case i.
    AudioBuffer b;
    for (const Case& c : cases) {
        b.samples.push_back(c.level);
    }
    const auto w = DecodeWav(sfxgen::EncodeWav(b));
    ASSERT_TRUE(w.ok) << w.error;
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(w.samples[i], cases[i].expected) << "level " << cases[i].level;
    }
}

TEST(WavWriter, StereoFramesInterleaveLeftThenRight) {
    AudioBuffer b;
    b.channels = 2;
    // Each sample has its own value, so swapped channels or frames would show up.
    b.samples = {0.5f, -0.5f, 0.25f, -0.25f};
    const auto w = DecodeWav(sfxgen::EncodeWav(b));
    ASSERT_TRUE(w.ok) << w.error;
    EXPECT_EQ(w.samples, (std::vector<std::int16_t>{16384, -16384, 8192, -8192}));
}

TEST(WavWriter, WritesTheFileAndLeavesNoTemporary) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("sfxgen_wav_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "out.wav";
    const AudioBuffer b = Buffer(1, 300);
    sfxgen::WriteWav(path, b);
    EXPECT_EQ(ReadFile(path), sfxgen::EncodeWav(b));
    EXPECT_FALSE(std::filesystem::exists(dir / "out.wav.part"));
    std::filesystem::remove_all(dir);
}

TEST(WavWriter, UnwritablePathThrowsNamingIt) {
    // The parent folders are not created here, so opening a file for writing has to fail.
    const auto path =
        std::filesystem::temp_directory_path() / "sfxgen_no_such_dir" / "x" / "out.wav";
    try {
        sfxgen::WriteWav(path, Buffer(1, 10));
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("sfxgen_no_such_dir"), std::string::npos) << e.what();
    }
}

}  // namespace
