#pragma once
// Placing rendered voices into the output and finishing it.

#include "tools/sfxgen/AudioBuffer.h"

#include <string>
#include <vector>

namespace sfxgen {

// Adds `voice` into `out` from frame `startFrame`, panned with equal power for stereo
// (-1 left .. 1 right; centre puts 0.707 on each side). With `wrap`, samples past the end
// continue at the start (a loop); without, `out` must be long enough.
void MixVoice(AudioBuffer& out, const std::vector<float>& voice, size_t startFrame, double pan,
              bool wrap);

// Cuts the end of `out` where every sample stays below `threshold` times the largest one,
// keeping `fadeSeconds` after the last louder sample and fading that stretch linearly to 0.
void TrimTail(AudioBuffer& out, double threshold, double fadeSeconds);

// Scales `out` so its largest absolute sample is `peak`. A buffer that is silent throughout
// cannot be scaled: throws RecipeError for `fileName` (line 0).
void NormalisePeak(AudioBuffer& out, double peak, const std::string& fileName);

}  // namespace sfxgen
