#pragma once

#include <cstddef>
#include <vector>

namespace sfxgen {

// Rendered sound: interleaved frames of `channels` samples each, levels in -1..1.
struct AudioBuffer {
    int channels = 1;
    int sampleRate = 44100;
    std::vector<float> samples;

    size_t Frames() const {
        return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
    }
    double Seconds() const { return static_cast<double>(Frames()) / sampleRate; }
    float At(size_t frame, int channel) const { return samples[frame * channels + channel]; }
};

}  // namespace sfxgen
