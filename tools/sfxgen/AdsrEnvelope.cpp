/*
 * Level picks the phase: 0 before the start, HeldLevel while the gate is on, then a release that
 * starts from the level held at the gate's end. Segment shapes both decay and release.
 */
#include "tools/sfxgen/AdsrEnvelope.h"

#include <algorithm>
#include <cmath>

namespace sfxgen {

namespace {

// Exponential segments fall by e^-5 (about -43 dB) before the final straightening to 0.
constexpr double kExpRate = 5.0;

}  // namespace

double AdsrEnvelope::Segment(double from, double to, double x) const {
    x = std::clamp(x, 0.0, 1.0);
    double remaining = 1.0 - x;
    if (settings_.curve == Curve::Exponential) {
        const double floor = std::exp(-kExpRate);
        // Rescaled to run from exactly 1 at x = 0 to exactly 0 at x = 1; halfway, about 0.076
        // remains.
        remaining = (std::exp(-kExpRate * x) - floor) / (1.0 - floor);
    }
    return to + (from - to) * remaining;
}

double AdsrEnvelope::HeldLevel(double t) const {
    // With a zero attack this test fails for t >= 0, which avoids dividing by zero.
    if (t < settings_.attack) {
        return t / settings_.attack;
    }
    const double sinceAttack = t - settings_.attack;
    if (sinceAttack < settings_.decay) {
        return Segment(1.0, settings_.sustain, sinceAttack / settings_.decay);
    }
    return settings_.sustain;
}

double AdsrEnvelope::Level(double t) const {
    if (t < 0) {
        return 0;
    }
    if (t < gate_) {
        return HeldLevel(t);
    }
    const double sinceGate = t - gate_;
    if (sinceGate >= settings_.release) {
        return 0;
    }
    // A gate of 0.05 s with an attack of 0.1 s releases from 0.5, not from 1.
    return Segment(HeldLevel(gate_), 0.0, sinceGate / settings_.release);
}

}  // namespace sfxgen
