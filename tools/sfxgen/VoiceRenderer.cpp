/*
 * Computes one voice sample by sample. For each sample RenderVoice takes the pitch from PitchAt,
 * bends it by vibrato and jitter, runs the oscillator and passes the result through the effects
 * and the envelope. Oscillator, jitter, filters, modulator phase and crush hold carry state from
 * one sample to the next, so samples must be made in order from the start. All of that state is
 * local to the call, so voices do not affect each other.
 */
#include "tools/sfxgen/VoiceRenderer.h"

#include "tools/sfxgen/AdsrEnvelope.h"
#include "tools/sfxgen/Filter.h"
#include "tools/sfxgen/Oscillator.h"
#include "tools/sfxgen/Random.h"

#include <cmath>
#include <numbers>

namespace sfxgen {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Smooth random wander in -1..1: a new target every `1 / hz` seconds, eased in with a
// raised cosine so the pitch never jumps.
class Wander {
public:
    Wander(double hz, Random random) : hz_(hz), random_(random) {
        from_ = random_.Signed();
        to_ = random_.Signed();
    }

    // Calls must come with t never decreasing, since segments only move forward. At 4 Hz and t =
    // 0.6, pos is 2.4: two new targets are drawn, x is 0.4 and the value is about 35% of the way
    // between them.
    double At(double t) {
        if (hz_ <= 0) {
            return 0;
        }
        const double pos = t * hz_;
        while (pos >= segment_ + 1) {
            ++segment_;
            from_ = to_;
            to_ = random_.Signed();
        }
        const double x = pos - segment_;
        return from_ + (to_ - from_) * (0.5 - 0.5 * std::cos(std::numbers::pi * x));
    }

private:
    double hz_;
    Random random_;
    double from_ = 0, to_ = 0;
    long long segment_ = 0;
};

// With a note pitch of 440, a voice freq of 220 and 12 semitones, the ratio is 2 x 2 = 4. A voice
// without freq already starts from the note pitch in PitchAt, so only the semitones apply.
double Transposition(const VoiceSettings& voice, const VoiceNote& note) {
    double ratio = std::pow(2.0, note.semitones / 12.0);
    if (note.pitchHz > 0 && voice.freqHz) {
        ratio *= note.pitchHz / *voice.freqHz;
    }
    return ratio;
}

}  // namespace

double PitchAt(const VoiceSettings& voice, const VoiceNote& note, double t) {
    double hz = voice.freqHz.value_or(note.pitchHz);
    // Each sweep starts where the one before ended and uses up its share of t. From 400 Hz, with a
    // linear sweep to 800 in 0.5 s and then an exponential one to 200 in 1 s, t = 1 gives 800 x
    // 0.25^0.5 = 400. After the last sweep its target holds.
    for (const Sweep& s : voice.sweeps) {
        if (t <= 0) {
            break;
        }
        const double x = std::min(t / s.seconds, 1.0);
        hz = s.curve == Curve::Linear ? hz + (s.targetHz - hz) * x
                                      : hz * std::pow(s.targetHz / hz, x);
        t -= s.seconds;
    }
    return hz * Transposition(voice, note);
}

std::vector<float> RenderVoice(const VoiceSettings& voice, const VoiceNote& note) {
    const AdsrEnvelope envelope(voice.envelope, note.gateSeconds);
    const size_t count = static_cast<size_t>(std::ceil(envelope.Length() * kSampleRate));
    std::vector<float> out(count);

    // Oscillator and jitter get separately derived generators, so drawing jitter targets does not
    // alter the noise.
    Oscillator osc(voice.wave, voice.duty, voice.densityHz, Random::Derive(note.seed, 1));
    Wander jitter(voice.jitterHz, Random::Derive(note.seed, 2));
    std::vector<Filter> filters(voice.filters.begin(), voice.filters.end());
    // Dividing by tanh(drive) maps a full-scale input of 1 back to 1, so drive changes the shape
    // and not the peak.
    const double driveNorm = voice.drive > 0 ? std::tanh(voice.drive) : 1.0;
    const double crushSteps = voice.crushBits > 0 ? std::pow(2.0, voice.crushBits - 1) - 1.0 : 0.0;
    double modPhase = 0;  // cycles
    // Starting at 1 makes the first sample refresh the hold; otherwise the voice would open with
    // held zeros.
    double crushPhase = 1, crushHeld = 0;

    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        double hz = PitchAt(voice, note, t);
        double semis = 0;
        if (voice.vibratoSemitones > 0) {
            semis += voice.vibratoSemitones * std::sin(kTwoPi * voice.vibratoHz * t);
        }
        if (voice.jitterSemitones > 0) {
            semis += voice.jitterSemitones * jitter.At(t);
        }
        if (semis != 0) {
            hz *= std::pow(2.0, semis / 12.0);
        }

        double shift = 0;
        if (voice.fm) {
            const double index = voice.fm->indexDecay > 0
                                     ? voice.fm->index * std::exp(-t / voice.fm->indexDecay)
                                     : voice.fm->index;
            // The index is in radians and the phase in cycles, hence the division by two pi.
            shift = index * std::sin(kTwoPi * modPhase) / kTwoPi;
            // The phase is summed from the current pitch, so the modulator follows sweeps and
            // vibrato without jumps.
            modPhase += voice.fm->ratio * hz / kSampleRate;
            modPhase -= std::floor(modPhase);
        }
        double x = osc.Next(hz, shift);

        if (voice.ringHz > 0) {
            x *= (1.0 - voice.ringMix) + voice.ringMix * std::sin(kTwoPi * voice.ringHz * t);
        }
        if (voice.drive > 0) {
            x = std::tanh(voice.drive * x) / driveNorm;
        }
        if (voice.crushHz > 0) {
            crushPhase += voice.crushHz / kSampleRate;
            if (crushPhase >= 1) {
                crushPhase -= std::floor(crushPhase);
                crushHeld = x;
            }
            x = crushHeld;
        }
        if (crushSteps > 0) {
            // With 4 bits there are 7 steps each side of zero, so 0.5 becomes 4/7, about 0.571.
            x = std::round(x * crushSteps) / crushSteps;
        }
        for (Filter& f : filters) {
            x = f.Process(x, t);
        }

        double amp = envelope.Level(t) * voice.gain * note.level;
        if (voice.tremoloDepth > 0) {
            // Tremolo only lowers the level: a depth of 0.4 swings between 1 and 0.6, starting at
            // 1.
            amp *= 1.0 - voice.tremoloDepth * (0.5 - 0.5 * std::cos(kTwoPi * voice.tremoloHz * t));
        }
        out[i] = static_cast<float>(x * amp);
    }
    return out;
}

}  // namespace sfxgen
