/*
 * Sums mono voices into an interleaved buffer, then shortens and scales the result. MixVoice adds
 * to what is already there, so voices can overlap and the sum may pass 1.0 until NormalisePeak
 * scales it.
 */
#include "tools/sfxgen/Mixer.h"

#include "tools/sfxgen/RecipeError.h"

#include <cassert>
#include <cmath>
#include <numbers>

namespace sfxgen {

void MixVoice(AudioBuffer& out, const std::vector<float>& voice, size_t startFrame, double pan,
              bool wrap) {
    const size_t frames = out.Frames();
    assert(wrap || startFrame + voice.size() <= frames);
    float gains[2] = {1.0f, 1.0f};
    if (out.channels == 2) {
        // Maps pan -1..1 to an angle of 0..pi/2. The squares of cosine and sine add up to 1, so
        // the power stays equal: pan -1 gives gains 1 and 0.
        const double angle = (pan + 1.0) * std::numbers::pi / 4.0;
        gains[0] = static_cast<float>(std::cos(angle));
        gains[1] = static_cast<float>(std::sin(angle));
    }
    // With wrap a start beyond the end is folded back into the loop, and a voice longer than the
    // loop goes round again, adding to itself.
    size_t frame = wrap ? startFrame % frames : startFrame;
    for (float v : voice) {
        for (int c = 0; c < out.channels; ++c) {
            out.samples[frame * out.channels + c] += v * gains[c];
        }
        if (++frame == frames && wrap) {
            frame = 0;
        }
    }
}

void TrimTail(AudioBuffer& out, double threshold, double fadeSeconds) {
    float largest = 0;
    for (float v : out.samples) {
        largest = std::max(largest, std::abs(v));
    }
    const float limit = static_cast<float>(threshold) * largest;
    size_t last = 0;  // frame after the last loud one
    for (size_t i = 0; i < out.samples.size(); ++i) {
        if (std::abs(out.samples[i]) > limit) {
            // The index counts interleaved samples: in stereo, sample 7 lies in frame 3, so last
            // becomes 4.
            last = i / out.channels + 1;
        }
    }
    const size_t fade = static_cast<size_t>(std::lround(fadeSeconds * out.sampleRate));
    const size_t frames = std::min(out.Frames(), last + fade);
    out.samples.resize(frames * out.channels);
    for (size_t f = last; f < frames; ++f) {
        // Dividing by fade + 1 makes the first faded frame already quieter: a full fade of 3
        // frames gets 0.75, 0.5 and 0.25.
        const float gain = static_cast<float>(frames - f) / static_cast<float>(fade + 1);
        for (int c = 0; c < out.channels; ++c) {
            out.samples[f * out.channels + c] *= gain;
        }
    }
}

void NormalisePeak(AudioBuffer& out, double peak, const std::string& fileName) {
    float largest = 0;
    for (float v : out.samples) {
        largest = std::max(largest, std::abs(v));
    }
    // Below one 16-bit step there is nothing audible to scale up.
    if (!(largest > 1.0f / 32768.0f) || !std::isfinite(largest)) {
        throw RecipeError(fileName, 0, "the recipe renders only silence");
    }
    // The check above keeps this division away from zero. A largest sample of 0.25 with a peak of
    // 0.5 doubles every sample.
    const float scale = static_cast<float>(peak / largest);
    for (float& v : out.samples) {
        v *= scale;
    }
}

}  // namespace sfxgen
