// Sound effect rendering checked against analytic expectations: pitch, envelope, glides,
// modulation sidebands, echo levels, repeats and determinism.
#include "SfxTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using sfxtest::AmplitudeAt;
using sfxtest::RenderText;
using sfxtest::Slice;
using sfxtest::ZeroCrossingHz;

constexpr int kRate = 44100;

std::string OneLayer(const std::string& body, const std::string& head = "peak 0.5") {
    return "[sound]\n" + head + "\n[layer tone]\n" + body + "\n";
}

TEST(EffectRender, EveryWavePlaysItsFrequency) {
    struct Case {
        const char* wave;
        double hz;
    };
    const Case cases[] = {
        {"sine", 440},    {"sine", 55},     // low: few crossings per window
        {"sine", 5000},   {"square", 440},  // high: under 9 samples per period
        {"saw", 220},     {"triangle", 1000},
        {"square", 3000},  // band-limited edges still cross once per edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wave << " " << c.hz << " Hz");
        const auto b =
            RenderText(OneLayer("wave " + std::string(c.wave) + "\nfreq " + std::to_string(c.hz) +
                                "\nadsr 0.01 0 1 0.01\nlength 1"));
        const auto x = Slice(b, 0.1, 0.9);
        EXPECT_NEAR(ZeroCrossingHz(x, kRate), c.hz, c.hz * 0.002 + 1.5);
        // The fundamental carries the largest share: no octave error, no alias dominating.
        EXPECT_GT(AmplitudeAt(x, c.hz, kRate), 2 * AmplitudeAt(x, c.hz * 1.5, kRate));
    }
}

// Independent model of the documented linear ADSR, for a gate of `gate` seconds.
double LinearAdsr(double t, double a, double d, double s, double r, double gate) {
    auto held = [&](double u) {
        if (u < a)
            return u / a;
        if (u < a + d)
            return 1 - (1 - s) * (u - a) / d;
        return s;
    };
    if (t < gate)
        return held(t);
    if (t < gate + r)
        return held(gate) * (1 - (t - gate) / r);
    return 0;
}

TEST(EffectRender, SineAmplitudeFollowsTheEnvelope) {
    struct Case {
        const char* what;
        double a, d, s, r, gate;
        std::vector<double> times;  // where to measure, away from the corners
    };
    const Case cases[] = {
        {"full envelope", 0.1, 0.1, 0.4, 0.2, 0.6, {0.03, 0.07, 0.13, 0.17, 0.3, 0.55, 0.65, 0.75}},
        // Released during the attack: the release starts from the level reached, 0.5.
        {"gate ends in the attack", 0.1, 0.1, 0.4, 0.2, 0.05, {0.02, 0.04, 0.1, 0.2}},
        // Released during the decay, at 1 - 0.6 * 0.5 = 0.7.
        {"gate ends in the decay", 0.1, 0.1, 0.4, 0.2, 0.15, {0.05, 0.12, 0.2, 0.3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char adsr[128];
        std::snprintf(adsr, sizeof adsr, "adsr %g %g %g %g\nlength %g", c.a, c.d, c.s, c.r, c.gate);
        const auto b = RenderText(OneLayer("wave sine\nfreq 1000\n" + std::string(adsr)));
        // Peak 0.5 goes to the envelope's highest point.
        double top = 0;
        for (double t = 0; t < c.gate + c.r; t += 1e-4) {
            top = std::max(top, LinearAdsr(t, c.a, c.d, c.s, c.r, c.gate));
        }
        for (double t : c.times) {
            // 1000 Hz: 441 samples are exactly ten periods, so the single-bin reading is exact
            // for a steady tone and the window mean for a linear ramp.
            const auto x = Slice(b, t - 0.005, t + 0.005);
            double re = 0, im = 0;
            for (size_t i = 0; i < x.size(); ++i) {
                re += x[i] * std::sin(2 * std::numbers::pi * 1000.0 * i / kRate);
                im += x[i] * std::cos(2 * std::numbers::pi * 1000.0 * i / kRate);
            }
            const double amplitude = 2 * std::hypot(re, im) / static_cast<double>(x.size());
            EXPECT_NEAR(amplitude, 0.5 * LinearAdsr(t, c.a, c.d, c.s, c.r, c.gate) / top, 0.006)
                << "at " << t;
        }
        // The file ends with the release plus the 5 ms fade, not with a cut.
        EXPECT_NEAR(b.Seconds(), c.gate + c.r + 0.005, 0.003);
    }
}

TEST(EffectRender, ExponentialDecayFallsFasterEarly) {
    const auto lin =
        RenderText(OneLayer("wave sine\nfreq 1000\nadsr 0.001 0.5 0 0.01 lin\nlength 0.5"));
    const auto exp =
        RenderText(OneLayer("wave sine\nfreq 1000\nadsr 0.001 0.5 0 0.01 exp\nlength 0.5"));
    // A quarter into the decay the linear envelope is still at 3/4; the exponential one
    // (e^-5 per segment) is at (e^-1.25 - e^-5) / (1 - e^-5) = 0.28.
    const double linLevel = AmplitudeAt(Slice(lin, 0.121, 0.131), 1000, kRate) / 0.5;
    const double expLevel = AmplitudeAt(Slice(exp, 0.121, 0.131), 1000, kRate) / 0.5;
    EXPECT_NEAR(linLevel, 0.75, 0.02);
    EXPECT_NEAR(expLevel, 0.28, 0.02);
}

TEST(EffectRender, PitchSweepsFollowTheirCurves) {
    struct Case {
        const char* curve;
        double expectedMidHz;  // pitch halfway through a 200 -> 800 Hz glide over 1 s
    };
    const Case cases[] = {
        {"lin", 500},  // arithmetic mean
        {"exp", 400},  // geometric mean: evenly in pitch
    };
    for (const Case& c : cases) {
        const auto b =
            RenderText(OneLayer("wave sine\nfreq 200\nsweep 800 1 " + std::string(c.curve) +
                                "\nadsr 0.01 0 1 0.01\nlength 1.2"));
        EXPECT_NEAR(ZeroCrossingHz(Slice(b, 0.48, 0.52), kRate), c.expectedMidHz, 6) << c.curve;
        // After the glide the pitch holds at the target.
        EXPECT_NEAR(ZeroCrossingHz(Slice(b, 1.05, 1.15), kRate), 800, 6) << c.curve;
    }
}

TEST(EffectRender, RingModulationMovesTheToneToSidebands) {
    const auto b =
        RenderText(OneLayer("wave sine\nfreq 1000\nring 150\nadsr 0.01 0 1 0.01\nlength 1"));
    const auto x = Slice(b, 0.2, 0.8);
    // sin(a) sin(b) = (cos(a - b) - cos(a + b)) / 2: equal lines at 850 and 1150 Hz, none at 1000.
    const double lower = AmplitudeAt(x, 850, kRate), upper = AmplitudeAt(x, 1150, kRate);
    EXPECT_NEAR(lower / upper, 1.0, 0.02);
    EXPECT_LT(AmplitudeAt(x, 1000, kRate), 0.01 * lower);
}

TEST(EffectRender, PhaseModulationSidebandsFollowBesselLevels) {
    struct Case {
        double index;
    };
    for (const Case c : {Case{0.5}, Case{1.0}, Case{2.0}}) {
        // Carrier 1000 Hz, modulator 0.3 x 1000 = 300 Hz: lines at 1000 +- n 300 Hz with
        // amplitudes |J_n(index)|.
        const auto b =
            RenderText(OneLayer("wave sine\nfreq 1000\nfm 0.3 " + std::to_string(c.index) +
                                "\nadsr 0.01 0 1 0.01\nlength 1"));
        const auto x = Slice(b, 0.2, 0.8);
        const double carrier = AmplitudeAt(x, 1000, kRate);
        for (int n = 1; n <= 2; ++n) {
            const double expected =
                std::abs(std::cyl_bessel_j(n, c.index) / std::cyl_bessel_j(0, c.index));
            const double tolerance = 0.01 + 0.01 * expected;
            EXPECT_NEAR(AmplitudeAt(x, 1000 + 300 * n, kRate) / carrier, expected, tolerance)
                << "index " << c.index << " upper sideband " << n;
            EXPECT_NEAR(AmplitudeAt(x, 1000 - 300 * n, kRate) / carrier, expected, tolerance)
                << "index " << c.index << " lower sideband " << n;
        }
    }
}

TEST(EffectRender, EchoRepeatsAtTheDelayWithFeedbackLevels) {
    const auto b = RenderText(
        "[sound]\npeak 0.8\n[layer blip]\nwave sine\nfreq 2000\nadsr 0.001 0.02 0 0.001\nlength "
        "0.02\n"
        "[echo]\ndelay 0.1\nfeedback 0.5\nmix 0.5\n");
    const double dry = sfxtest::Peak(Slice(b, 0, 0.05));
    // Echo k sits k delays later at mix * feedback^(k-1) of the dry level.
    const double expected[] = {1.0, 0.5, 0.25, 0.125};
    for (int k = 0; k < 4; ++k) {
        const double level = sfxtest::Peak(Slice(b, 0.1 * k, 0.1 * k + 0.05)) / dry;
        EXPECT_NEAR(level, expected[k], 0.02) << "echo " << k;
        EXPECT_LT(sfxtest::Peak(Slice(b, 0.1 * k + 0.05, 0.1 * k + 0.095)), 0.002)
            << "gap after echo " << k;
    }
}

TEST(EffectRender, RepeatsStepInPitchAndLevel) {
    const auto b =
        RenderText(OneLayer("wave sine\nfreq 440\nadsr 0.005 0 1 0.005\nlength 0.1\n"
                            "repeat 3 0.2\nstep 12 0.5\nstart 0.1"));
    const double hz[] = {440, 880, 1760};
    const double level[] = {1, 0.5, 0.25};
    for (int k = 0; k < 3; ++k) {
        const auto x = Slice(b, 0.12 + 0.2 * k, 0.19 + 0.2 * k);
        EXPECT_NEAR(ZeroCrossingHz(x, kRate), hz[k], 3) << "copy " << k;
        EXPECT_NEAR(AmplitudeAt(x, hz[k], kRate), 0.5 * level[k], 0.01) << "copy " << k;
    }
    EXPECT_LT(sfxtest::Peak(Slice(b, 0, 0.099)), 1e-6) << "nothing before start";
}

TEST(EffectRender, StereoPanUsesEqualPower) {
    const auto b = RenderText(OneLayer(
        "wave sine\nfreq 500\npan 0.5\nadsr 0.01 0 1 0.01\nlength 0.5", "channels 2\npeak 0.5"));
    ASSERT_EQ(b.channels, 2);
    const double left = AmplitudeAt(Slice(b, 0.1, 0.4, 0), 500, kRate);
    const double right = AmplitudeAt(Slice(b, 0.1, 0.4, 1), 500, kRate);
    // pan 0.5: angle 3/8 pi, so left = cos, right = sin; the louder side is normalised to 0.5.
    EXPECT_NEAR(left / right,
                std::cos(3 * std::numbers::pi / 8) / std::sin(3 * std::numbers::pi / 8), 0.01);
    EXPECT_NEAR(right, 0.5, 0.005);
}

TEST(EffectRender, NoiseIsSeededAndRepeatable) {
    const std::string body =
        "wave noise\nfilter bandpass 2000 2\nadsr 0.01 0.1 0.5 0.05\nlength 0.2";
    const auto a = RenderText(OneLayer(body, "seed 4"));
    const auto again = RenderText(OneLayer(body, "seed 4"));
    const auto other = RenderText(OneLayer(body, "seed 5"));
    EXPECT_EQ(a.samples, again.samples);
    const size_t common = std::min(a.samples.size(), other.samples.size());
    int differing = 0;
    for (size_t i = 0; i < common; ++i) {
        differing += a.samples[i] != other.samples[i];
    }
    EXPECT_GT(differing, static_cast<int>(common / 2)) << "another seed gives other noise";
}

TEST(EffectRender, RecipeThatRendersSilenceIsRejected) {
    try {
        RenderText(OneLayer("wave sine\nfreq 440\ngain 0\nlength 0.1"));
        FAIL() << "expected an error";
    } catch (const sfxgen::RecipeError& e) {
        EXPECT_EQ(e.File(), "test.sfx");
        EXPECT_NE(e.Problem().find("silence"), std::string::npos) << e.what();
    }
}

}  // namespace
