#pragma once
// The parsed form of a sound recipe (see RecipeParser.h for the text format). Plain data:
// the parser fills and validates it, the renderer reads it. Times are in seconds, frequencies
// in hertz, levels linear (1 = full scale) unless a field says otherwise.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sfxgen {

inline constexpr int kSampleRate = 44100;

enum class Wave { Sine, Square, Saw, Triangle, Noise, Dust };

// Shape of a glide or an envelope segment: a straight line, or an exponential approach.
enum class Curve { Linear, Exponential };

// One segment of a pitch envelope: glides from the previous frequency to `targetHz`.
struct Sweep {
    double targetHz = 0;
    double seconds = 0;
    Curve curve = Curve::Linear;
};

enum class FilterKind { LowPass, HighPass, BandPass, OnePoleLowPass, OnePoleHighPass };

struct FilterSettings {
    FilterKind kind = FilterKind::LowPass;
    double cutoffHz = 1000;
    double q = 0.7071;
    // Cutoff glide: reaches `sweepTargetHz` after `sweepSeconds`; no glide when seconds is 0.
    double sweepTargetHz = 0;
    double sweepSeconds = 0;
};

// Attack (linear rise to 1), decay (to `sustain`), sustain while the gate is held, release
// (to 0) after the gate ends. `curve` shapes decay and release.
struct EnvelopeSettings {
    double attack = 0.002;
    double decay = 0;
    double sustain = 1;
    double release = 0.01;
    Curve curve = Curve::Linear;
};

// Phase modulation by a sine at `ratio` times the carrier frequency. The index (radians of
// phase deviation) decays as exp(-t / indexDecay) when indexDecay > 0, else stays constant.
struct FmSettings {
    double ratio = 1;
    double index = 0;
    double indexDecay = 0;
};

// Everything that makes one voice: an oscillator, its pitch movement, its processing chain
// and its amplitude. Shared by effect layers and music instruments.
struct VoiceSettings {
    std::string name;
    int line = 0;  // recipe line of the section header, for messages
    Wave wave = Wave::Sine;
    std::optional<double> freqHz;  // absent: white noise, or pitch given by a note
    std::vector<Sweep> sweeps;
    double duty = 0.5;     // square: fraction of the period spent high
    double densityHz = 0;  // dust: average impulses per second
    double vibratoHz = 0;  // sine pitch wobble rate
    double vibratoSemitones = 0;
    double jitterSemitones = 0;  // random smooth pitch wander, depth
    double jitterHz = 0;         // and how often it picks a new target
    std::optional<FmSettings> fm;
    double ringHz = 0;  // ring modulation by a sine; 0 = off
    double ringMix = 1;
    double drive = 0;                     // tanh saturation amount; 0 = off
    double crushHz = 0;                   // sample-and-hold rate; 0 = off
    int crushBits = 0;                    // quantisation; 0 = off
    std::vector<FilterSettings> filters;  // applied in order
    EnvelopeSettings envelope;
    double tremoloHz = 0;
    double tremoloDepth = 0;  // 0..1
    double gain = 1;
    double pan = 0;  // -1 left .. 1 right; ignored for mono output
};

// A voice placed in time in a sound effect, optionally repeated.
struct LayerSettings {
    VoiceSettings voice;
    double start = 0;
    double length = 0;  // gate time; the release follows it
    int repeatCount = 1;
    double repeatInterval = 0;
    double stepSemitones = 0;     // pitch change per repeat
    double stepGain = 1;          // level factor per repeat
    double scatterSeconds = 0;    // random extra delay per repeat, 0..this
    double scatterSemitones = 0;  // random pitch offset per repeat, +-this
};

// Feedback delay: each echo is the previous one times `feedback`, low-passed at `toneHz`
// (0 = no tone filter); the echoes are added to the dry sound at level `mix`.
struct EchoSettings {
    double delay = 0.2;
    double feedback = 0.3;
    double mix = 0.3;
    double toneHz = 0;
};

// One note of a pattern track. `freqHz` 0 plays the instrument at its own pitch.
struct NoteEvent {
    int step = 0;
    int lengthSteps = 1;
    double freqHz = 0;
    double velocity = 1;
};

struct Track {
    int instrument = 0;  // index into MusicSettings::instruments
    int line = 0;
    std::vector<NoteEvent> notes;
};

struct Pattern {
    std::string name;
    int line = 0;
    int steps = 0;
    std::vector<Track> tracks;
};

// A lane plays its patterns one after another; all lanes play at once and have equal length.
struct SongLane {
    int line = 0;
    std::vector<int> patterns;  // indices into MusicSettings::patterns
};

struct MusicSettings {
    double tempoBpm = 120;
    int stepsPerBeat = 4;
    std::vector<VoiceSettings> instruments;
    std::vector<Pattern> patterns;
    std::vector<SongLane> lanes;
};

struct Recipe {
    std::string fileName;  // as given to the parser, for messages
    int channels = 1;
    double peak = 0.89;  // output is scaled so its largest sample has this level
    std::uint64_t seed = 1;
    std::vector<LayerSettings> layers;   // a sound effect
    std::optional<MusicSettings> music;  // or a looping music track
    std::optional<EchoSettings> echo;
};

}  // namespace sfxgen
