#pragma once
// Helpers for the sfxgen tests: rendering recipe text, an independent WAV decoder and
// measurements (zero crossings, single-frequency amplitude) used as oracles.

#include "tools/sfxgen/Sfxgen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace sfxtest {

inline sfxgen::AudioBuffer RenderText(const std::string& text) {
    return sfxgen::Render(sfxgen::ParseRecipe(text, "test.sfx"));
}

// Channel `channel` of `b`, samples from `fromSec` to `toSec` (clamped to the buffer).
inline std::vector<double> Slice(const sfxgen::AudioBuffer& b, double fromSec, double toSec,
                                 int channel = 0) {
    auto frame = [&](double sec) {
        const long f = std::lround(sec * b.sampleRate);
        return std::min(b.Frames(), static_cast<size_t>(std::max(f, 0L)));
    };
    const size_t from = frame(fromSec), to = frame(toSec);
    std::vector<double> out;
    for (size_t f = from; f < to; ++f) {
        out.push_back(b.At(f, channel));
    }
    return out;
}

// Frequency from sign changes: every wave here crosses zero twice per period.
inline double ZeroCrossingHz(const std::vector<double>& x, int sampleRate) {
    int crossings = 0;
    size_t first = 0, last = 0;
    for (size_t i = 1; i < x.size(); ++i) {
        if ((x[i - 1] < 0) != (x[i] < 0)) {
            if (crossings == 0) {
                first = i;
            }
            last = i;
            ++crossings;
        }
    }
    if (crossings < 2) {
        return 0;
    }
    return (crossings - 1) / 2.0 / (static_cast<double>(last - first) / sampleRate);
}

// Amplitude of the component at `hz` (a single-bin DFT, Hann-windowed, scaled so a sine of
// amplitude A reads A).
inline double AmplitudeAt(const std::vector<double>& x, double hz, int sampleRate) {
    double re = 0, im = 0, wsum = 0;
    const size_t n = x.size();
    for (size_t i = 0; i < n; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (n - 1));
        const double phase = 2 * std::numbers::pi * hz * i / sampleRate;
        re += x[i] * w * std::cos(phase);
        im += x[i] * w * std::sin(phase);
        wsum += w;
    }
    return 2.0 * std::sqrt(re * re + im * im) / wsum;
}

inline double Peak(const std::vector<double>& x) {
    double p = 0;
    for (double v : x) {
        p = std::max(p, std::abs(v));
    }
    return p;
}

// A WAV file as its header says it is, read field by field without the writer's code.
struct DecodedWav {
    bool ok = false;
    std::string error;
    std::uint32_t riffSize = 0, fmtSize = 0, sampleRate = 0, byteRate = 0, dataSize = 0;
    std::uint16_t format = 0, channels = 0, blockAlign = 0, bitsPerSample = 0;
    std::vector<std::int16_t> samples;
};

inline DecodedWav DecodeWav(const std::vector<std::uint8_t>& b) {
    DecodedWav w;
    auto u32 = [&](size_t at) {
        return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                          static_cast<std::uint32_t>(b[at + 3]) << 24);
    };
    auto u16 = [&](size_t at) { return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8); };
    auto tag = [&](size_t at) { return std::string(b.begin() + at, b.begin() + at + 4); };
    if (b.size() < 44) {
        w.error = "shorter than a header";
        return w;
    }
    if (tag(0) != "RIFF" || tag(8) != "WAVE" || tag(12) != "fmt " || tag(36) != "data") {
        w.error = "bad chunk tags";
        return w;
    }
    w.riffSize = u32(4);
    w.fmtSize = u32(16);
    w.format = u16(20);
    w.channels = u16(22);
    w.sampleRate = u32(24);
    w.byteRate = u32(28);
    w.blockAlign = u16(32);
    w.bitsPerSample = u16(34);
    w.dataSize = u32(40);
    if (b.size() != 44 + static_cast<size_t>(w.dataSize)) {
        w.error = "data size does not match the file";
        return w;
    }
    for (size_t at = 44; at + 1 < b.size(); at += 2) {
        w.samples.push_back(static_cast<std::int16_t>(u16(at)));
    }
    w.ok = true;
    return w;
}

}  // namespace sfxtest
