/*
 * Maps recipe keywords to the fields of a voice or a layer. Each parse function walks an if chain
 * on the keyword: the matching branch checks the argument count, then converts and stores the
 * arguments within their ranges, while the final else returns false with nothing changed. Bad
 * values leave as an exception from Statement. The lower limits matter later, because the pitch
 * code divides by sweep times and by frequencies.
 */
#include "tools/sfxgen/VoiceKeys.h"

namespace sfxgen {

namespace {

// Limits: pitches and cutoffs stay below the Nyquist frequency of 22050 Hz.
constexpr double kMaxHz = 20000;
constexpr double kMaxSeconds = 600;

Curve ParseCurve(const Statement& s, size_t i) {
    return s.Choice(i, {"lin", "exp"}) == 0 ? Curve::Linear : Curve::Exponential;
}

// Reads the arguments in two optional groups, Q and then the sweep, with `next` marking the first
// one not yet used.
void ParseFilter(const Statement& s, VoiceSettings& voice) {
    s.ExpectArgs(2, 6,
                 "filter lowpass|highpass|bandpass|lowpass1|highpass1 HZ [Q] [sweep HZ SECONDS]");
    FilterSettings f;
    // The index is cast straight to the enum, so these words must stay in the order of the
    // FilterKind enumerators.
    f.kind = static_cast<FilterKind>(
        s.Choice(0, {"lowpass", "highpass", "bandpass", "lowpass1", "highpass1"}));
    f.cutoffHz = s.Number(1, 10, kMaxHz);
    size_t next = 2;
    const bool onePole =
        f.kind == FilterKind::OnePoleLowPass || f.kind == FilterKind::OnePoleHighPass;
    // A third argument other than the word sweep must be Q. In "filter lowpass 800 2 sweep 200
    // 0.5" it is 2, and `next` moves on to 3.
    if (next < s.ArgCount() && s.Arg(next) != "sweep") {
        if (onePole) {
            s.Fail("a one-pole filter has no Q");
        }
        f.q = s.Number(next, 0.1, 50);
        ++next;
    }
    if (next < s.ArgCount()) {
        // The sweep group is exactly three arguments and must end the line. With Q that means 3 +
        // 3 = 6 arguments, without it 2 + 3 = 5, so a stray or missing value fails here.
        if (s.Arg(next) != "sweep" || s.ArgCount() != next + 3) {
            s.Fail("'filter' expects: filter KIND HZ [Q] [sweep HZ SECONDS]");
        }
        f.sweepTargetHz = s.Number(next + 1, 10, kMaxHz);
        f.sweepSeconds = s.Number(next + 2, 0.0001, kMaxSeconds);
    }
    // Appended only once every value has passed, so a rejected line adds no half-filled filter.
    voice.filters.push_back(f);
}

}  // namespace

// Must name the same keywords whose branches append to a vector in ParseVoiceKey; a new appending
// keyword belongs here too.
bool IsChainKeyword(const std::string& keyword) {
    return keyword == "sweep" || keyword == "filter";
}

bool ParseVoiceKey(const Statement& s, VoiceSettings& v) {
    const std::string& k = s.Keyword();
    if (k == "wave") {
        s.ExpectArgs(1, 1, "wave sine|square|saw|triangle|noise|dust");
        // As with the filter kinds, the word order must match the Wave enumerators.
        v.wave =
            static_cast<Wave>(s.Choice(0, {"sine", "square", "saw", "triangle", "noise", "dust"}));
    } else if (k == "freq") {
        s.ExpectArgs(1, 1, "freq HZ");
        v.freqHz = s.Number(0, 1, kMaxHz);
    } else if (k == "sweep") {
        s.ExpectArgs(2, 3, "sweep HZ SECONDS [lin|exp]");
        Sweep sw;
        // A target of at least 1 Hz keeps the ratio in an exponential glide above zero, and the
        // minimum time keeps its division finite.
        sw.targetHz = s.Number(0, 1, kMaxHz);
        sw.seconds = s.Number(1, 0.0001, kMaxSeconds);
        if (s.ArgCount() == 3) {
            sw.curve = ParseCurve(s, 2);
        }
        v.sweeps.push_back(sw);
    } else if (k == "duty") {
        s.ExpectArgs(1, 1, "duty FRACTION");
        v.duty = s.Number(0, 0.01, 0.99);
    } else if (k == "density") {
        s.ExpectArgs(1, 1, "density IMPULSES_PER_SECOND");
        v.densityHz = s.Number(0, 0.1, kMaxHz);
    } else if (k == "vibrato") {
        s.ExpectArgs(2, 2, "vibrato HZ SEMITONES");
        v.vibratoHz = s.Number(0, 0.01, 100);
        v.vibratoSemitones = s.Number(1, 0, 24);
    } else if (k == "jitter") {
        s.ExpectArgs(2, 2, "jitter SEMITONES HZ");
        // Depth comes first here and rate second, the reverse of vibrato.
        v.jitterSemitones = s.Number(0, 0, 24);
        v.jitterHz = s.Number(1, 0.1, 2000);
    } else if (k == "fm") {
        s.ExpectArgs(2, 3, "fm RATIO INDEX [DECAY_SECONDS]");
        // Starts from a fresh FmSettings, so a second fm line without a decay does not inherit the
        // decay of the first.
        FmSettings fm;
        fm.ratio = s.Number(0, 0.01, 32);
        fm.index = s.Number(1, 0, 50);
        if (s.ArgCount() == 3) {
            fm.indexDecay = s.Number(2, 0.0001, kMaxSeconds);
        }
        v.fm = fm;
    } else if (k == "ring") {
        s.ExpectArgs(1, 2, "ring HZ [MIX]");
        v.ringHz = s.Number(0, 0.1, kMaxHz);
        // The default is written explicitly, so a later ring line without MIX resets an earlier
        // mix to full.
        v.ringMix = s.ArgCount() == 2 ? s.Number(1, 0, 1) : 1.0;
    } else if (k == "drive") {
        s.ExpectArgs(1, 1, "drive AMOUNT");
        v.drive = s.Number(0, 0.01, 100);
    } else if (k == "crush") {
        s.ExpectArgs(1, 2, "crush HZ [BITS]");
        v.crushHz = s.Number(0, 50, kSampleRate);
        // Zero bits means no quantisation. The minimum of 2 leaves one step each side of zero (2^1
        // - 1 = 1); 1 bit would leave none.
        v.crushBits = s.ArgCount() == 2 ? s.Integer(1, 2, 16) : 0;
    } else if (k == "filter") {
        ParseFilter(s, v);
    } else if (k == "adsr") {
        s.ExpectArgs(4, 5, "adsr ATTACK DECAY SUSTAIN RELEASE [lin|exp]");
        v.envelope.attack = s.Number(0, 0, kMaxSeconds);
        v.envelope.decay = s.Number(1, 0, kMaxSeconds);
        v.envelope.sustain = s.Number(2, 0, 1);
        v.envelope.release = s.Number(3, 0, kMaxSeconds);
        // Leaving out the curve sets it back to linear, even if an earlier adsr line chose exp.
        v.envelope.curve = s.ArgCount() == 5 ? ParseCurve(s, 4) : Curve::Linear;
    } else if (k == "tremolo") {
        s.ExpectArgs(2, 2, "tremolo HZ DEPTH");
        v.tremoloHz = s.Number(0, 0.01, 1000);
        v.tremoloDepth = s.Number(1, 0, 1);
    } else if (k == "gain") {
        s.ExpectArgs(1, 1, "gain LEVEL");
        v.gain = s.Number(0, 0, 16);
    } else if (k == "pan") {
        s.ExpectArgs(1, 1, "pan POSITION");
        v.pan = s.Number(0, -1, 1);
    } else {
        return false;
    }
    return true;
}

bool ParseLayerTimingKey(const Statement& s, LayerSettings& layer) {
    const std::string& k = s.Keyword();
    if (k == "start") {
        s.ExpectArgs(1, 1, "start SECONDS");
        layer.start = s.Number(0, 0, kMaxSeconds);
    } else if (k == "length") {
        s.ExpectArgs(1, 1, "length SECONDS");
        layer.length = s.Number(0, 0.0001, kMaxSeconds);
    } else if (k == "repeat") {
        s.ExpectArgs(2, 2, "repeat COUNT INTERVAL_SECONDS");
        layer.repeatCount = s.Integer(0, 1, 1000);
        layer.repeatInterval = s.Number(1, 0, kMaxSeconds);
    } else if (k == "step") {
        s.ExpectArgs(1, 2, "step SEMITONES [GAIN]");
        layer.stepSemitones = s.Number(0, -48, 48);
        // Without GAIN the level factor returns to 1.0, whatever an earlier step line set.
        layer.stepGain = s.ArgCount() == 2 ? s.Number(1, 0, 4) : 1.0;
    } else if (k == "scatter") {
        s.ExpectArgs(2, 2, "scatter SECONDS SEMITONES");
        layer.scatterSeconds = s.Number(0, 0, 60);
        layer.scatterSemitones = s.Number(1, 0, 24);
    } else {
        return false;
    }
    return true;
}

}  // namespace sfxgen
