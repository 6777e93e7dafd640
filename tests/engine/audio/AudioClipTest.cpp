// Clips read their format and length from WAV headers; damaged files are refused by name.

#include "engine/audio/Audio.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/TestWav.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::WavFormat;

namespace {

// WAV files are written into the harness's temporary directory and read back through
// AudioClip::Load. The first test generates valid files from a table of formats and compares the
// clip's properties with what was written. The second saves one good file, derives damaged copies
// from its bytes, and expects a null clip plus a log line holding both the quoted path and the
// reason.
TEST(AudioClipTest, LengthComesFromFramesAndRate) {
    testing_support::EngineHarness h;
    struct Case {
        const char* what;
        WavFormat format;
        double seconds;
    };
    const Case cases[] = {
        {"8 kHz mono 16-bit", {8000, 1, 16, false, 0.8}, 0.8},
        {"22.05 kHz stereo 8-bit", {22050, 2, 8, false, 0.5}, 0.5},
        {"44.1 kHz stereo 24-bit", {44100, 2, 24, false, 0.25}, 0.25},
        {"48 kHz mono float", {48000, 1, 32, true, 1.5}, 1.5},
        {"empty data chunk", {8000, 1, 16, false, 0.0}, 0.0},
    };
    for (const Case& c : cases) {
        const auto file = h.TempDir() / "clip.wav";
        testing_support::WriteWav(file, c.format);
        auto clip = AudioClip::Load(file);
        ASSERT_NE(clip, nullptr) << c.what;
        EXPECT_NEAR(clip->Length(), c.seconds, 1e-4) << c.what;
        EXPECT_EQ(clip->Channels(), c.format.channels) << c.what;
        EXPECT_EQ(clip->SampleRate(), c.format.sampleRate) << c.what;
        EXPECT_EQ(clip->Name(), "clip") << c.what;
    }
}

TEST(AudioClipTest, DamagedFilesAreRefusedWithTheirName) {
    testing_support::EngineHarness h;
    const auto good = h.TempDir() / "good.wav";
    testing_support::WriteWav(good, {});
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Works on a copy, so the good bytes are intact for the next row. It overwrites as many bytes
    // as it is given, which keeps the file size and all later offsets unchanged. Patches
    // containing a zero byte need std::string's explicit length, because a plain literal would end
    // at that byte.
    auto patched = [&](size_t at, const std::string& with) {
        std::string b = bytes;
        b.replace(at, with.size(), with);
        return b;
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    // Offsets in the canonical 44-byte header: 20 format tag, 34 bits, 36 "data", 40 its size.
    const Case cases[] = {
        {"not RIFF", patched(0, "RIFX"), "not a RIFF/WAVE file"},
        {"too short", bytes.substr(0, 10), "not a RIFF/WAVE file"},
        {"compressed format", patched(20, std::string("\x02\x00", 2)), "unsupported sample format"},
        {"12-bit samples", patched(34, std::string("\x0c\x00", 2)), "unsupported sample format"},
        {"no data chunk", patched(36, "junk"), "no data chunk"},
        {"data cut short", bytes.substr(0, bytes.size() - 100), "data chunk shorter than declared"},
        {"header only", bytes.substr(0, 30), "truncated format chunk"},
    };
    for (const Case& c : cases) {
        const auto file = h.TempDir() / "bad.wav";
        testing_support::WriteBytes(file, c.bytes);
        // Each row reuses the name bad.wav, so without clearing, the path logged for an earlier
        // row would satisfy this row's check.
        h.Log().Clear();
        EXPECT_EQ(AudioClip::Load(file), nullptr) << c.what;
        EXPECT_TRUE(h.Log().Contains("'" + file.string() + "'")) << c.what;
        EXPECT_TRUE(h.Log().Contains(c.reason))
            << c.what << ": " << ::testing::PrintToString(h.Log().Lines());
    }
    h.Log().Clear();
    EXPECT_EQ(AudioClip::Load(h.TempDir() / "missing.wav"), nullptr);
    EXPECT_TRUE(h.Log().Contains("missing.wav': no such file"));
}

}  // namespace
