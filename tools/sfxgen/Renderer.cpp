/*
 * Turns a Recipe into an AudioBuffer: voices are rendered one by one, mixed in at their start
 * frames, then echoed and scaled to the recipe's peak. An effect first works out where all its
 * copies end, because the buffer is sized before mixing, and has its quiet tail trimmed. Music
 * gets a buffer of exactly one loop, and whatever sounds past the end wraps to the start. Scaling
 * comes last in both, so the echoes count towards the peak. Seeds for scatter and voices are
 * derived from recipe.seed.
 */
#include "tools/sfxgen/Renderer.h"

#include "tools/sfxgen/Echo.h"
#include "tools/sfxgen/Mixer.h"
#include "tools/sfxgen/Random.h"
#include "tools/sfxgen/RecipeError.h"
#include "tools/sfxgen/VoiceRenderer.h"

#include <cmath>

namespace sfxgen {

namespace {

// Silence after an effect, so the last filter ringing dies out inside the file.
constexpr double kEffectPadSeconds = 0.005;
// An effect ends once it stays below -60 dB of its peak, faded out over the pad.
constexpr double kTailThreshold = 0.001;

}  // namespace

AudioBuffer Render(const Recipe& recipe) {
    return recipe.music ? RenderMusic(recipe) : RenderEffect(recipe);
}

AudioBuffer RenderEffect(const Recipe& recipe) {
    struct Copy {
        // Points into recipe.layers, which outlives the list of copies.
        const LayerSettings* layer;
        size_t startFrame;
        VoiceNote note;
    };
    std::vector<Copy> copies;
    double end = 0;
    for (size_t l = 0; l < recipe.layers.size(); ++l) {
        const LayerSettings& layer = recipe.layers[l];
        // One generator per layer, so changing the repeat count of one layer leaves the scatter of
        // the others alone.
        Random scatter = Random::Derive(recipe.seed, 1000 + l);
        for (int k = 0; k < layer.repeatCount; ++k) {
            // Copy k = 2 of a layer with start 0.5 and interval 0.25 begins at 1.0 s plus scatter.
            // The random number is drawn even when scatterSeconds is 0, so the pitch draws below
            // keep their sequence.
            const double start =
                layer.start + k * layer.repeatInterval + scatter.Uniform() * layer.scatterSeconds;
            VoiceNote note;
            note.gateSeconds = layer.length;
            note.semitones = k * layer.stepSemitones + scatter.Signed() * layer.scatterSemitones;
            // The first copy has k = 0 and so level 1; with stepGain 0.5 the third plays at 0.25.
            note.level = std::pow(layer.stepGain, k);
            note.seed = Random::Derive(recipe.seed, l, k).Next();
            const size_t startFrame = static_cast<size_t>(std::lround(start * kSampleRate));
            copies.push_back({&layer, startFrame, note});
            // A maximum, since the copy added last need not be the one that ends last.
            end = std::max(end, start + layer.length + layer.voice.envelope.release);
        }
    }
    if (recipe.echo) {
        end += EchoTailSeconds(*recipe.echo);
    }
    AudioBuffer out;
    out.channels = recipe.channels;
    // One frame of slack on top of the pad: copy starts and lengths are rounded separately.
    const size_t frames =
        static_cast<size_t>(std::ceil((end + kEffectPadSeconds) * kSampleRate)) + 1;
    out.samples.assign(frames * out.channels, 0.0f);
    for (const Copy& c : copies) {
        std::vector<float> voice = RenderVoice(c.layer->voice, c.note);
        MixVoice(out, voice, c.startFrame, c.layer->voice.pan, false);
    }
    if (recipe.echo) {
        ApplyEcho(out, *recipe.echo, false);
    }
    // Runs after the echo, whose tail would otherwise be cut or missed.
    TrimTail(out, kTailThreshold, kEffectPadSeconds);
    NormalisePeak(out, recipe.peak, recipe.fileName);
    return out;
}

// At 120 BPM and 4 steps per beat a step lasts 0.125 s, or 5512.5 frames. The fraction is kept so
// that rounding does not build up over a song.
double StepFrames(const MusicSettings& music) {
    return 60.0 / (music.tempoBpm * music.stepsPerBeat) * kSampleRate;
}

AudioBuffer RenderMusic(const Recipe& recipe) {
    const MusicSettings& music = *recipe.music;
    const double stepFrames = StepFrames(music);
    long long loopSteps = 0;
    // Any lane would do, as the parser makes them all span the same number of steps.
    for (int p : music.lanes.front().patterns) {
        loopSteps += music.patterns[p].steps;
    }
    AudioBuffer out;
    out.channels = recipe.channels;
    const size_t frames = static_cast<size_t>(std::llround(loopSteps * stepFrames));
    out.samples.assign(frames * out.channels, 0.0f);

    // Counts on through the whole song, so a pattern played twice derives its seeds from different
    // indices each time.
    std::uint64_t noteIndex = 0;
    for (const SongLane& lane : music.lanes) {
        // Starts again at 0 for each lane, because lanes play at the same time.
        long long laneStep = 0;
        for (int p : lane.patterns) {
            const Pattern& pattern = music.patterns[p];
            for (const Track& track : pattern.tracks) {
                const VoiceSettings& voice = music.instruments[track.instrument];
                for (const NoteEvent& n : track.notes) {
                    VoiceNote note;
                    note.gateSeconds = n.lengthSteps * stepFrames / kSampleRate;
                    note.pitchHz = n.freqHz;
                    note.level = n.velocity;
                    note.seed =
                        Random::Derive(recipe.seed, static_cast<std::uint64_t>(track.instrument),
                                       noteIndex++)
                            .Next();
                    // Rounded from the distance to the song start, so a note is at most half a
                    // frame off: step 3 at 5512.5 frames is 16537.5 and starts at 16538.
                    const size_t start =
                        static_cast<size_t>(std::llround((laneStep + n.step) * stepFrames));
                    MixVoice(out, RenderVoice(voice, note), start, voice.pan, true);
                }
            }
            laneStep += pattern.steps;
        }
    }
    if (recipe.echo) {
        // Echoes wrap within the loop, so the delay has to be shorter than it. A loop of 22050
        // frames already refuses a delay of 0.5 s.
        if (recipe.echo->delay * kSampleRate >= static_cast<double>(frames)) {
            throw RecipeError(recipe.fileName, 0, "the echo delay is longer than the music loop");
        }
        ApplyEcho(out, *recipe.echo, true);
    }
    // No tail trimming here, since that would change the loop length.
    NormalisePeak(out, recipe.peak, recipe.fileName);
    return out;
}

}  // namespace sfxgen
