/*
 * Builds a whole file in memory, a 44-byte header and then interleaved samples, and writes it in
 * one call. WriteBytes puts the caller's bytes on disk unchanged, with no header added. Both
 * replace an existing file.
 */
#pragma once
// Writes small WAV files for audio tests: a quiet sine tone of a given format and length.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testing_support {

struct WavFormat {
    // The defaults give 4000 mono frames of 2 bytes, so 8000 data bytes.
    int sampleRate = 8000;
    int channels = 1;
    int bits = 16;
    // Needs bits = 32: each float sample is written as four bytes, while the header sizes come
    // from bits.
    bool floatSamples = false;
    double seconds = 0.5;
};

inline void WriteWav(const std::filesystem::path& file, const WavFormat& format) {
    const uint32_t frames = static_cast<uint32_t>(std::lround(format.seconds * format.sampleRate));
    const uint16_t blockAlign = static_cast<uint16_t>(format.channels * format.bits / 8);
    const uint32_t dataBytes = frames * blockAlign;
    std::vector<unsigned char> out;
    // Appends the low `bytes` bytes of v, least significant first, as RIFF requires: put(16, 4)
    // gives 16 0 0 0.
    auto put = [&out](uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    // Byte by byte: GCC 12 misreads a range insert into the empty vector as an overflow.
    auto tag = [&out](const char* t) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<unsigned char>(t[i]));
    };
    tag("RIFF");
    // Counts everything after this field: 4 for WAVE, 24 for the fmt chunk, 8 for the data chunk's
    // header, then the samples.
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    // Format code 3 is IEEE float, 1 is integer PCM.
    put(format.floatSamples ? 3 : 1, 2);
    put(static_cast<uint64_t>(format.channels), 2);
    put(static_cast<uint64_t>(format.sampleRate), 4);
    put(static_cast<uint64_t>(format.sampleRate) * blockAlign, 4);
    put(blockAlign, 2);
    put(static_cast<uint64_t>(format.bits), 2);
    tag("data");
    put(dataBytes, 4);
    for (uint32_t f = 0; f < frames; ++f) {
        const double v = 0.25 * std::sin(2 * M_PI * 440.0 * f / format.sampleRate);
        for (int c = 0; c < format.channels; ++c) {
            if (format.floatSamples) {
                float x = static_cast<float>(v);
                uint32_t bits;
                std::memcpy(&bits, &x, 4);
                put(bits, 4);
            } else if (format.bits == 8) {
                // 8-bit WAV samples are unsigned with silence at 128; the 0.25 crest becomes 160.
                put(static_cast<uint64_t>(std::lround(128 + v * 127)), 1);
            } else {
                // Wider samples are signed: 16 bits scale by 32767, so the crest is 8192, and
                // negatives keep their two's complement low bytes.
                const double scale = std::ldexp(1.0, format.bits - 1) - 1;
                put(static_cast<uint64_t>(static_cast<int64_t>(std::lround(v * scale))),
                    format.bits / 8);
            }
        }
    }
    // The temporary stream closes at the end of the statement, so the data is flushed before a
    // test opens the file.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testing_support
