#include "tools/sfxgen/Echo.h"

#include <cassert>
#include <cmath>
#include <numbers>

namespace sfxgen {

namespace {

constexpr double kSilence = 0.001;  // -60 dB
constexpr double kMaxTailSeconds = 10;

// Passes over a loop of `frames` until an echo has fed back below kSilence^2 (-120 dB).
size_t LoopPasses(const EchoSettings& echo, size_t delay, size_t frames) {
    double settleFrames = static_cast<double>(delay);
    if (echo.feedback > 0) {
        settleFrames *= std::ceil(2.0 * std::log(kSilence) / std::log(echo.feedback)) + 1.0;
    }
    return 1 + static_cast<size_t>(std::ceil(settleFrames / static_cast<double>(frames)));
}

}  // namespace

double EchoTailSeconds(const EchoSettings& echo) {
    if (echo.mix <= 0) {
        return 0;
    }
    // The k-th echo has level mix * feedback^(k-1).
    int echoes = 1;
    double level = echo.mix;
    while (level > kSilence && echoes * echo.delay < kMaxTailSeconds && echo.feedback > 0) {
        level *= echo.feedback;
        ++echoes;
    }
    return std::min(echoes * echo.delay, kMaxTailSeconds);
}

void ApplyEcho(AudioBuffer& buffer, const EchoSettings& echo, bool loop) {
    const size_t frames = buffer.Frames();
    const size_t delay = static_cast<size_t>(std::lround(echo.delay * buffer.sampleRate));
    if (delay == 0 || frames == 0) {
        return;
    }
    assert(!loop || delay < frames);
    const double toneAlpha =
        echo.toneHz > 0 ? 1.0 - std::exp(-2.0 * std::numbers::pi * echo.toneHz / buffer.sampleRate)
                        : 1.0;
    for (int c = 0; c < buffer.channels; ++c) {
        // wet[n] = tone(dry[n - delay] + feedback * wet[n - delay]); the output adds mix * wet.
        std::vector<double> dry(frames), wet(frames, 0.0);
        for (size_t n = 0; n < frames; ++n) {
            dry[n] = buffer.samples[n * buffer.channels + c];
        }
        double toned = 0;
        // A loop runs pass after pass until the echoes of the silent start have died away
        // (below kSilence^2); the last pass is the steady state a looping player hears. Each
        // slot of `wet` is read (delay samples later) before the next pass overwrites it.
        const size_t total = loop ? frames * LoopPasses(echo, delay, frames) : frames;
        for (size_t t = 0; t < total; ++t) {
            const size_t n = t % frames;
            double input = 0;
            if (t >= delay) {
                const size_t from = (t - delay) % frames;
                input = dry[from] + echo.feedback * wet[from];
            }
            toned += toneAlpha * (input - toned);
            wet[n] = toned;
        }
        for (size_t n = 0; n < frames; ++n) {
            buffer.samples[n * buffer.channels + c] =
                static_cast<float>(dry[n] + echo.mix * wet[n]);
        }
    }
}

}  // namespace sfxgen
