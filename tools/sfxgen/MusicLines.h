#pragma once
// The line types of a music recipe that are more than `keyword value...`: pattern tracks and
// song lanes. Both throw RecipeError for the statement's file and line.

#include "tools/sfxgen/Recipe.h"
#include "tools/sfxgen/Statement.h"

#include <string>
#include <vector>

namespace sfxgen {

// Section and reference names: letters, digits, '_' and '-'.
bool IsRecipeName(const std::string& s);

// A track line `INSTRUMENT STEP STEP ...`: the notes (the instrument is left to the caller to
// resolve from the keyword) and, in `steps`, how many steps the line spans.
Track ParseTrackLine(const Statement& s, int& steps);

// An `order NAME NAME*N ...` line: the pattern names in play order, repeats expanded.
std::vector<std::string> ParseOrderLine(const Statement& s);

}  // namespace sfxgen
