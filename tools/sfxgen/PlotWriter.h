#pragma once
// An inspection picture of a rendered sound: a title line, the waveform (the min..max of the
// samples under each pixel column, the RMS brighter inside it) and a spectrogram below it (a
// Hann-windowed FFT per column, 1024 points for sounds under 1 s, 2048 under 4 s, else 4096;
// log-frequency axis 20 Hz .. 22 kHz with grid lines
// at 100 Hz, 1 kHz and 10 kHz, level from -100 dB (black) to 0 dB (white) relative to a
// full-scale sine). Stereo sounds are shown as the mix of both channels.

#include "tools/sfxgen/AudioBuffer.h"

#include <filesystem>
#include <string>

namespace sfxgen {

// Throws std::runtime_error naming the path when the file cannot be written.
void WritePlotPng(const std::filesystem::path& path, const AudioBuffer& buffer,
                  const std::string& title);

}  // namespace sfxgen
