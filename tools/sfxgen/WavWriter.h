#pragma once
// RIFF/WAVE output: 16-bit signed PCM, little-endian, the buffer's rate and channel count,
// a 44-byte header (RIFF, "fmt " chunk of 16 bytes, "data" chunk) and nothing else.

#include "tools/sfxgen/AudioBuffer.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace sfxgen {

// Samples are clamped to -1..1 and rounded to the nearest of the 65535 levels -32767..32767.
std::vector<std::uint8_t> EncodeWav(const AudioBuffer& buffer);

// Writes the file through a temporary beside it, so a failed build never leaves a truncated
// file that looks up to date. Throws std::runtime_error naming the path on failure.
void WriteWav(const std::filesystem::path& path, const AudioBuffer& buffer);

}  // namespace sfxgen
