#pragma once
// The synthesiser behind the sfxgen tool: parse a recipe, render it, write WAV (and, for
// inspection, a waveform and spectrogram picture). The recipe format is described in
// RecipeParser.h.

#include "tools/sfxgen/AudioBuffer.h"
#include "tools/sfxgen/PlotWriter.h"
#include "tools/sfxgen/Recipe.h"
#include "tools/sfxgen/RecipeError.h"
#include "tools/sfxgen/RecipeParser.h"
#include "tools/sfxgen/Renderer.h"
#include "tools/sfxgen/WavWriter.h"
