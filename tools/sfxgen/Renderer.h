#pragma once

#include "tools/sfxgen/AudioBuffer.h"
#include "tools/sfxgen/Recipe.h"

namespace sfxgen {

// Renders a parsed recipe at 44100 Hz, peak-normalised to the recipe's `peak`.
// A sound effect lasts until its last layer and its echoes stay below -60 dB of its peak,
// then fades out over 5 ms; a music track lasts exactly one loop, with every note and echo
// sounding past the end wrapped around to the start, so the file loops without a seam.
// Deterministic: the same recipe gives the same samples. Throws RecipeError for recipes that
// parse but cannot render (silence, an echo longer than the loop).
AudioBuffer Render(const Recipe& recipe);

AudioBuffer RenderEffect(const Recipe& recipe);
AudioBuffer RenderMusic(const Recipe& recipe);

// Length of one step of a music track, in frames (fractional; notes start on rounded frames).
double StepFrames(const MusicSettings& music);

}  // namespace sfxgen
