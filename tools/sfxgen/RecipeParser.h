#pragma once
// Sound recipe format
// ===================
// A recipe is text, one statement per line. A `#` at the start of a line or after a space
// starts a comment running to the end of the line (so F#4 is a note, not a comment); blank
// lines are ignored; tokens are separated by spaces or tabs. Times are seconds,
// pitches and cutoffs hertz, levels linear (1 = full scale). The output is 44100 Hz, 16-bit.
//
// A recipe is either a sound effect or a music track, made of sections:
//
//   sound effect                           music track
//   [sound]         exactly one, first     [music]              exactly one, first
//   [layer NAME]    one or more            [instrument NAME]    one or more
//   [echo]          optional               [pattern NAME]       one or more
//                                          [song]               exactly one
//                                          [echo]               optional
//
// [sound] and [music]
//   channels 1|2          default 1
//   peak LEVEL            level of the loudest output sample, 0.05 .. 0.99; default 0.89
//   seed N                seed of every random generator (noise, jitter, scatter); default 1
//   tempo BPM             music only, required
//   steps-per-beat N      music only: pattern steps per beat; default 4
//
// [layer NAME] and [instrument NAME] describe a voice:
//   wave sine|square|saw|triangle|noise|dust      required
//   freq HZ               start pitch; layers need it unless the wave is noise or dust.
//                         noise with freq is chip-style noise (a new value each half period),
//                         without it white noise; dust is random single-sample clicks.
//   sweep HZ SECONDS [lin|exp]   glide from the pitch so far to HZ; lines chain in order
//   duty FRACTION         square: share of the period spent high; default 0.5
//   density PER_SECOND    dust: mean clicks per second, required for dust
//   vibrato HZ SEMITONES  sine pitch wobble
//   jitter SEMITONES HZ   random smooth pitch wander, a new target HZ times per second
//   fm RATIO INDEX [DECAY]       phase modulation by a sine at RATIO x pitch; the index
//                         (radians) falls as exp(-t / DECAY) when DECAY is given
//   ring HZ [MIX]         ring modulation by a sine at HZ; MIX 0..1, default 1
//   drive AMOUNT          tanh saturation
//   crush HZ [BITS]       sample-and-hold at HZ, then quantisation to BITS (2..16)
//   filter KIND HZ [Q] [sweep HZ SECONDS]
//                         KIND lowpass|highpass|bandpass (biquad, Q default 0.7071) or
//                         lowpass1|highpass1 (one pole); the cutoff may glide; lines chain
//   adsr A D S R [lin|exp]       attack, decay seconds; sustain level 0..1; release seconds;
//                         exp curves decay and release; default 0.002 0 1 0.01 lin
//   tremolo HZ DEPTH      amplitude wobble, DEPTH 0..1
//   gain LEVEL            default 1
//   pan POSITION          -1 left .. 1 right; default 0 (stereo output only)
// and, in [layer] only, where the voice sits in time:
//   length SECONDS        gate time, required; the release follows it
//   start SECONDS         default 0
//   repeat COUNT INTERVAL play COUNT copies, INTERVAL apart
//   step SEMITONES [GAIN] pitch change and level factor from one copy to the next
//   scatter SECONDS SEMITONES    random extra delay (0..S) and pitch offset (+-) per copy
//
// [echo]: delay SECONDS (required), feedback 0..0.95, mix LEVEL, tone HZ (a low-pass in the
//   feedback loop). Music echoes wrap around the loop.
//
// [pattern NAME]: one line per track, `INSTRUMENT STEP STEP ...`. A STEP is a note name
//   (C4 = 261.63 Hz, A4 = 440 Hz, F#3, Bb2), `x` for the instrument's own freq, `-` to hold
//   the note before it one step longer, `.` for nothing new. A note or x may carry a
//   velocity: C5@0.6. `|` is a bar line and is ignored. All tracks of a pattern have the
//   same number of steps; one instrument may have several tracks (chords).
//
// [song]: `order NAME NAME*N ...` lines, each a lane of patterns played one after another
//   (NAME*N repeats a pattern); lanes play together and must span the same number of steps.
//   The track loops: notes sounding past the end wrap around to the start.

#include "tools/sfxgen/Recipe.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace sfxgen {

// Parses recipe text. `fileName` is used in messages only. Throws RecipeError.
Recipe ParseRecipe(std::string_view text, const std::string& fileName);

// Reads and parses a recipe file; an unreadable file is a RecipeError with line 0.
Recipe LoadRecipe(const std::filesystem::path& path);

}  // namespace sfxgen
