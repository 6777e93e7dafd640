#pragma once
// The header facts of a RIFF/WAVE file, read without loading its samples. Internal to
// engine/audio: clips take their length from it and the silent backend "loads" through it, so
// both backends accept and refuse the same files.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

struct WavInfo {
    int channels = 0;
    int sampleRate = 0;  // frames per second
    int bitsPerSample = 0;
    bool floatSamples = false;
    uint64_t frames = 0;

    double LengthSeconds() const {
        return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0;
    }

    // The file's format and length, or nullopt with `error` saying what is wrong (the caller
    // names the file). Accepts integer PCM of 8, 16, 24 or 32 bits and 32-bit float, 1 to 8
    // channels, plain or extensible format chunks; a data chunk shorter than declared is an error.
    static std::optional<WavInfo> Read(const std::filesystem::path& file, std::string& error);
};

}  // namespace engine
