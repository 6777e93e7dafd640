// Malformed recipes are rejected with the file, the line and the problem.
#include "SfxTestSupport.h"
#include "tools/sfxgen/NoteName.h"

#include <gtest/gtest.h>

namespace {

// Feeds recipe text to the parser and checks either the error it throws or the structure it
// returns. The rejected recipes are rows of one table, many of them built on two shared heads, so
// a row's expected line depends on how many lines its head has. One test walks the table and
// compares file, line, problem and full message. The others cover a file that cannot be opened, a
// valid music recipe read field by field, and the conversion of note names to pitches.
struct BadRecipe {
    const char* what;
    std::string text;
    int line;
    const char* problem;  // a fragment of the message
};

const std::string kLayer = "[sound]\n[layer a]\nwave sine\nfreq 440\nlength 0.1\n";
const std::string kMusicHead =
    "[music]\ntempo 120\n[instrument lead]\nwave square\n[pattern p]\nlead C4 - . E4\n";

// Several texts have more wrong with them than the row names: the one with two head sections also
// lacks a layer. Such rows also pin down which problem is reported first, so a change in the order
// of the parser's checks can break them.
const BadRecipe kBadRecipes[] = {
    {"unknown keyword", "[sound]\n[layer a]\nwave sine\nfrq 440\nlength 0.1\n", 4,
     "unknown keyword 'frq' in [layer a]"},
    {"keyword of another section", "[sound]\ntempo 120\n[layer a]\nwave sine\nfreq 1\nlength 1\n",
     2, "unknown keyword 'tempo' in [sound]"},
    {"bad number", "[sound]\n[layer a]\nwave sine\nfreq 4x0\nlength 0.1\n", 4,
     "bad number '4x0' for 'freq'"},
    {"number with unit", "[sound]\n[layer a]\nwave sine\nfreq 440\nlength 0.1s\n", 5,
     "bad number '0.1s'"},
    {"out of range", "[sound]\n[layer a]\nwave sine\nfreq 30000\nlength 0.1\n", 4, "out of range"},
    {"not a number at all", "# comment\n\n[sound]\npeak nan\n[layer a]\nwave noise\nlength 1\n", 4,
     "bad number 'nan' for 'peak'"},
    {"wrong argument count", kLayer + "adsr 0.1 0.2\n", 6,
     "'adsr' expects: adsr ATTACK DECAY SUSTAIN RELEASE"},
    {"unknown choice", "[sound]\n[layer a]\nwave sinus\nfreq 440\nlength 1\n", 3,
     "'wave' does not know 'sinus' (one of: sine, square, saw, triangle, noise, dust)"},
    {"keyword given twice", kLayer + "freq 220\n", 6, "'freq' given twice"},
    {"one-pole filter with a Q", kLayer + "filter lowpass1 500 2\n", 6, "one-pole filter has no Q"},
    {"keyword before any section", "wave sine\n[sound]\n", 1, "before any section"},
    {"unknown section", "[sounds]\n", 1, "unknown section '[sounds]'"},
    {"unclosed header", "[sound\n", 1, "missing its closing ']'"},
    {"unnamed layer", "[sound]\n[layer]\n", 2, "[layer] needs one name"},
    {"second head section", "[sound]\n[music]\n", 2, "[music] must be the first section"},
    {"empty recipe", "# nothing here\n", 1, "empty recipe"},
    {"missing layer section", "[sound]\npeak 0.5\n\n", 3, "missing [layer] section"},
    {"layer without length",
     "[sound]\n[layer a]\nwave sine\nfreq 440\n[layer b]\nwave noise\nlength 1\n", 2,
     "missing 'length' in [layer a]"},
    {"pitched layer without freq", "[sound]\n[layer a]\nwave saw\nlength 1\n", 2,
     "missing 'freq' in [layer a]"},
    {"dust without density", "[sound]\n[layer a]\nwave dust\nlength 1\n", 2, "missing 'density'"},
    {"echo without delay", kLayer + "[echo]\nmix 0.3\n", 6, "missing 'delay' in [echo]"},
    {"duplicate layer name", kLayer + "[layer a]\n", 6, "a second [layer a]"},
    {"layer in music", "[music]\ntempo 100\n[layer a]\n", 3, "[layer] belongs in a sound effect"},
    {"pattern in a sound", "[sound]\n[pattern p]\n", 2, "belongs in a music recipe"},
    {"music without tempo", "[music]\nchannels 2\n[instrument a]\n", 1,
     "missing 'tempo' in [music]"},
    {"missing song section", kMusicHead, 6, "missing [song] section"},
    {"bad note", kMusicHead + "lead H4 . . .\n[song]\norder p\n", 7, "bad step 'H4'"},
    {"hold without a note", kMusicHead + "lead - C4 . .\n[song]\norder p\n", 7,
     "'-' at step 1 holds no note"},
    {"uneven tracks", kMusicHead + "lead C4 . .\n[song]\norder p\n", 7,
     "has 3 steps but the pattern's first track has 4"},
    {"bad velocity", kMusicHead + "lead C4@loud . . .\n[song]\norder p\n", 7, "bad number 'loud'"},
    {"unknown instrument", kMusicHead + "bass C2 . . .\n[song]\norder p\n", 7,
     "unknown instrument 'bass'"},
    {"x on an instrument without pitch", kMusicHead + "lead x . . .\n[song]\norder p\n", 7,
     "'x' plays instrument 'lead' at its own pitch, but it has no 'freq'"},
    {"unknown pattern", kMusicHead + "[song]\norder p verse\n", 8, "unknown pattern 'verse'"},
    {"bad repeat count", kMusicHead + "[song]\norder p*0\n", 8, "bad repeat count in 'p*0'"},
    {"lanes of different length", kMusicHead + "[song]\norder p p\norder p\n", 9,
     "this lane spans 4 steps but the first spans 8"},
};

TEST(RecipeError, MalformedRecipesNameFileLineAndProblem) {
    for (const BadRecipe& c : kBadRecipes) {
        SCOPED_TRACE(c.what);
        try {
            sfxgen::ParseRecipe(c.text, "bad.sfx");
            // Unlike FAIL, ADD_FAILURE does not return from the test, so the remaining rows still
            // run.
            ADD_FAILURE() << "accepted";
        } catch (const sfxgen::RecipeError& e) {
            EXPECT_EQ(e.File(), "bad.sfx");
            EXPECT_EQ(e.Line(), c.line) << e.what();
            EXPECT_NE(e.Problem().find(c.problem), std::string::npos) << e.what();
            // Pins the whole layout of the message, for example "bad.sfx:4: " followed by the
            // problem, with nothing before or after it.
            EXPECT_EQ(std::string(e.what()),
                      "bad.sfx:" + std::to_string(c.line) + ": " + e.Problem());
        }
    }
}

TEST(RecipeError, UnreadableFileIsNamed) {
    try {
        sfxgen::LoadRecipe("/nonexistent/sfxgen/missing.sfx");
        FAIL() << "expected an error";
    } catch (const sfxgen::RecipeError& e) {
        // No line was read, so the line is 0 and the message goes straight from the path to the
        // problem, without a number between them.
        EXPECT_EQ(e.Line(), 0);
        EXPECT_EQ(std::string(e.what()), "/nonexistent/sfxgen/missing.sfx: cannot open the recipe");
    }
}

// The bar '|' takes up no step and '-' lengthens the note before it, so the first track reads as
// note, hold, rest, note: four steps. The '#' in C#4 belongs to the note, while the later one
// starts a comment.
TEST(RecipeParser, ReadsPatternStepsCommentsAndSharps) {
    const sfxgen::Recipe r = sfxgen::ParseRecipe(
        "[music]   # a comment after a header\n"
        "tempo 90\n"
        "[instrument lead]\nwave saw\n"
        "[pattern p]\n"
        "lead C#4@0.5 - | . Bb3 # the second note\n"
        "lead E4 - - -\n"  // a second track of the same instrument: a chord
        "[song]\norder p*3\n",
        "ok.sfx");
    // Must stop the test here, since the next line dereferences music.
    ASSERT_TRUE(r.music);
    const sfxgen::Pattern& p = r.music->patterns.at(0);
    EXPECT_EQ(p.steps, 4);
    ASSERT_EQ(p.tracks.size(), 2u);
    const auto& notes = p.tracks[0].notes;
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].step, 0);
    EXPECT_EQ(notes[0].lengthSteps, 2);
    // C#4 lies 8 semitones below A4: 440 * 2^(-8/12) = 277.18. Bb3 lies 11 below, which gives
    // 233.08.
    EXPECT_NEAR(notes[0].freqHz, 277.18, 0.01);
    EXPECT_DOUBLE_EQ(notes[0].velocity, 0.5);
    EXPECT_EQ(notes[1].step, 3);
    EXPECT_NEAR(notes[1].freqHz, 233.08, 0.01);
    EXPECT_EQ(p.tracks[1].notes.at(0).lengthSteps, 4);
    // A lane holds indices into the pattern list, and p*3 is expanded to three entries of pattern
    // 0.
    EXPECT_EQ(r.music->lanes.at(0).patterns, (std::vector<int>{0, 0, 0}));
    EXPECT_DOUBLE_EQ(r.music->tempoBpm, 90);
}

// The octave number goes with the letter before the accidental is applied, so Cb4 is the B of
// octave 3. The rejected names show that an octave is required, that it has one digit, and that
// letters are upper case from A to G.
TEST(NoteName, EqualTemperedPitches) {
    struct Case {
        const char* name;
        double hz;  // 0: not a note
    };
    const Case cases[] = {
        {"A4", 440},       {"C4", 261.6256},  {"A0", 27.5}, {"C8", 4186.009}, {"F#3", 184.9972},
        {"Gb3", 184.9972}, {"Cb4", 246.9417},  // flat of C is B below
        {"H4", 0},         {"A", 0},          {"A10", 0},   {"c4", 0},        {"A#", 0},
    };
    for (const Case& c : cases) {
        const auto hz = sfxgen::NoteNameToHz(c.name);
        if (c.hz == 0) {
            EXPECT_FALSE(hz) << c.name;
        } else {
            ASSERT_TRUE(hz) << c.name;
            // The tolerance allows for the rounding of the table, whose values have three or four
            // decimals.
            EXPECT_NEAR(*hz, c.hz, 1e-3) << c.name;
        }
    }
}

}  // namespace
