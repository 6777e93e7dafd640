#include "tools/sfxgen/NoteName.h"

#include <cmath>

namespace sfxgen {

std::optional<double> NoteNameToHz(std::string_view name) {
    if (name.size() < 2 || name.size() > 3) {
        return std::nullopt;
    }
    // Semitones above C within the octave, for the letters A..G.
    static constexpr int kLetterSemitone[] = {9, 11, 0, 2, 4, 5, 7};
    const char letter = name[0];
    if (letter < 'A' || letter > 'G') {
        return std::nullopt;
    }
    int semitone = kLetterSemitone[letter - 'A'];
    size_t pos = 1;
    if (name.size() == 3) {
        if (name[1] == '#') {
            ++semitone;
        } else if (name[1] == 'b') {
            --semitone;
        } else {
            return std::nullopt;
        }
        pos = 2;
    }
    const char octave = name[pos];
    if (octave < '0' || octave > '9') {
        return std::nullopt;
    }
    // MIDI numbering: C4 is key 60, A4 (key 69) is 440 Hz.
    const int key = 12 * (octave - '0' + 1) + semitone;
    return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

}  // namespace sfxgen
