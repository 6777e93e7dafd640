#pragma once
// Keyword handlers shared by [layer] and [instrument] sections. Each returns false when the
// keyword is not one of its own, so the caller can try the next set or report it unknown; a
// known keyword with bad values throws RecipeError.

#include "tools/sfxgen/Recipe.h"
#include "tools/sfxgen/Statement.h"

namespace sfxgen {

// Keywords that repeat to build a chain (pitch glides, filters) instead of replacing a value.
bool IsChainKeyword(const std::string& keyword);

bool ParseVoiceKey(const Statement& s, VoiceSettings& voice);
bool ParseLayerTimingKey(const Statement& s, LayerSettings& layer);

}  // namespace sfxgen
