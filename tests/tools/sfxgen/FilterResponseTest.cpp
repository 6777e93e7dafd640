// Filter gains against the analytic responses of their analog prototypes. The biquads are
// bilinear transforms, so with the pre-warped frequency ratio W = tan(pi f / fs) / tan(pi fc / fs)
// the analog formulas hold exactly; the one-pole filter matches its RC prototype well below
// the Nyquist frequency.
#include "tools/sfxgen/Filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using sfxgen::FilterKind;
using sfxgen::FilterSettings;

// Plays one sine at a time through a filter, correlates the settled output with a sine and a
// cosine to get the gain, and compares it with a closed formula. Biquad rows get a tight
// tolerance; one-pole rows get a looser one, because their formula uses the plain frequency ratio.
// The glide test processes no audio and only asks the filter for its cutoff at chosen times.
constexpr double kRate = 44100;

// Steady-state gain of `filter` for a sine at `hz` (after a second of settling).
double MeasuredGain(const FilterSettings& settings, double hz) {
    sfxgen::Filter filter(settings);
    // The half-second window covers whole half periods of each tested frequency: 250 Hz gives 125
    // periods, 125 Hz gives 62.5. The products summed below repeat every half period, so no
    // partial cycle biases the result.
    const int settle = static_cast<int>(kRate), measure = static_cast<int>(kRate / 2);
    double re = 0, im = 0;
    for (int i = 0; i < settle + measure; ++i) {
        const double phase = 2 * std::numbers::pi * hz * i / kRate;
        const double y = filter.Process(std::sin(phase), i / kRate);
        if (i >= settle) {
            re += y * std::sin(phase);
            im += y * std::cos(phase);
        }
    }
    // For an output A sin(phase + d), re sums to A cos(d) * measure / 2 and im to A sin(d) *
    // measure / 2. The hypotenuse drops the phase shift d and the factor 2 / measure leaves A,
    // which is the gain because the input has amplitude 1.
    return 2 * std::hypot(re, im) / measure;
}

// At the cutoff w is 1 and den is 1 / q, so a low-pass with q = 5 gives 5 and a band-pass gives 1.
// The one-pole results do not depend on q, so their test passes 0.
double AnalogGain(FilterKind kind, double cutoff, double q, double hz) {
    const double w =
        std::tan(std::numbers::pi * hz / kRate) / std::tan(std::numbers::pi * cutoff / kRate);
    const double den = std::sqrt(std::pow(1 - w * w, 2) + std::pow(w / q, 2));
    switch (kind) {
        case FilterKind::LowPass:
            return 1 / den;
        case FilterKind::HighPass:
            return w * w / den;
        case FilterKind::BandPass:
            return (w / q) / den;
        case FilterKind::OnePoleLowPass:
            return 1 / std::hypot(1, hz / cutoff);
        case FilterKind::OnePoleHighPass:
            return (hz / cutoff) / std::hypot(1, hz / cutoff);
    }
    return 0;
}

TEST(FilterResponse, GainsMatchTheAnalogPrototypes) {
    struct Case {
        FilterKind kind;
        double cutoff, q, hz;
        const char* what;
    };
    const Case cases[] = {
        {FilterKind::LowPass, 1000, 0.7071, 250, "low-pass passband"},
        {FilterKind::LowPass, 1000, 0.7071, 1000, "low-pass -3 dB at cutoff"},
        {FilterKind::LowPass, 1000, 0.7071, 8000, "low-pass stopband, 12 dB/octave"},
        {FilterKind::LowPass, 2000, 5, 2000, "resonant low-pass peaks at Q"},
        {FilterKind::HighPass, 1000, 0.7071, 125, "high-pass stopband"},
        {FilterKind::HighPass, 1000, 0.7071, 6000, "high-pass passband"},
        {FilterKind::BandPass, 1500, 2, 1500, "band-pass 0 dB at centre"},
        {FilterKind::BandPass, 1500, 2, 750, "band-pass skirt below"},
        {FilterKind::BandPass, 1500, 2, 4000, "band-pass skirt above"},
    };
    for (const Case& c : cases) {
        FilterSettings settings;
        settings.kind = c.kind;
        settings.cutoffHz = c.cutoff;
        settings.q = c.q;
        const double expected = AnalogGain(c.kind, c.cutoff, c.q, c.hz);
        // The absolute part matters in the stopband, where the 8000 Hz row expects only about
        // 0.012; the relative part matters at the resonance, where a gain of 5 may be off by
        // 0.052.
        EXPECT_NEAR(MeasuredGain(settings, c.hz), expected, 0.002 + 0.01 * expected) << c.what;
    }
}

TEST(FilterResponse, OnePoleFiltersMatchTheirRcPrototype) {
    struct Case {
        FilterKind kind;
        double cutoff, hz;
        const char* what;
    };
    const Case cases[] = {
        {FilterKind::OnePoleLowPass, 300, 300, "low-pass -3 dB at cutoff"},
        {FilterKind::OnePoleLowPass, 300, 3000, "low-pass 6 dB/octave"},
        {FilterKind::OnePoleHighPass, 300, 300, "high-pass -3 dB at cutoff"},
        {FilterKind::OnePoleHighPass, 300, 30, "high-pass stopband"},
    };
    for (const Case& c : cases) {
        FilterSettings settings;
        settings.kind = c.kind;
        settings.cutoffHz = c.cutoff;
        const double expected = AnalogGain(c.kind, c.cutoff, 0, c.hz);
        EXPECT_NEAR(MeasuredGain(settings, c.hz), expected, 0.01 + 0.03 * expected) << c.what;
    }
}

TEST(FilterResponse, GlidingCutoffMovesEvenlyInPitch) {
    FilterSettings settings;
    settings.kind = FilterKind::LowPass;
    settings.cutoffHz = 200;
    settings.sweepTargetHz = 3200;  // four octaves in two seconds
    settings.sweepSeconds = 2;
    sfxgen::Filter filter(settings);
    EXPECT_DOUBLE_EQ(filter.CutoffAt(0), 200);
    EXPECT_NEAR(filter.CutoffAt(0.5), 400, 1e-9);  // one octave per half second
    EXPECT_NEAR(filter.CutoffAt(1.5), 1600, 1e-9);
    EXPECT_DOUBLE_EQ(filter.CutoffAt(5), 3200);  // holds after the glide
}

}  // namespace
