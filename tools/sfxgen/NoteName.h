#pragma once

#include <optional>
#include <string_view>

namespace sfxgen {

// Equal-tempered pitch of a note name: a letter A..G, an optional '#' or 'b', an octave 0..9
// ("C4" = 261.63 Hz, "A4" = 440 Hz, "F#3", "Bb2"). Nothing for anything else.
std::optional<double> NoteNameToHz(std::string_view name);

}  // namespace sfxgen
