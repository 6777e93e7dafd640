#pragma once
// Renders one voice (a layer copy or a music note) to mono samples. Per sample, in order:
//   pitch     = pitch envelope (freq, then the sweeps) x vibrato x jitter
//   oscillator, phase-modulated by the fm sine
//   ring modulation, drive (tanh), crush (sample-and-hold, then quantisation)
//   the filter chain, in recipe order
//   x envelope x tremolo x gain x level
// The envelope comes last so a voice ends exactly when its release does.

#include "tools/sfxgen/Recipe.h"

#include <cstdint>
#include <vector>

namespace sfxgen {

struct VoiceNote {
    double gateSeconds = 0;
    // 0 plays the voice at its own freq; otherwise the whole pitch envelope is moved so it
    // starts at this pitch (a voice without freq simply plays it).
    double pitchHz = 0;
    double semitones = 0;  // further transposition (layer copies)
    double level = 1;      // velocity or copy level, on top of the voice's gain
    std::uint64_t seed = 1;
};

// Samples of the voice from its start to the end of its release.
std::vector<float> RenderVoice(const VoiceSettings& voice, const VoiceNote& note);

// The voice's pitch envelope at t seconds (before vibrato and jitter), for a note.
double PitchAt(const VoiceSettings& voice, const VoiceNote& note, double t);

}  // namespace sfxgen
