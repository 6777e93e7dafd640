#include "tools/sfxgen/Oscillator.h"

#include <cmath>
#include <numbers>

namespace sfxgen {

namespace {

// PolyBLEP residual for a unit step at phase 0, for a phase increment `dt` (cycles/sample).
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double Wrap(double p) {
    return p - std::floor(p);
}

}  // namespace

double Oscillator::Next(double freqHz, double phaseShift) {
    const double dt = std::min(freqHz / kSampleRate, 0.5);
    const double p = Wrap(phase_ + phaseShift);
    double out = 0;
    switch (wave_) {
        case Wave::Sine:
            out = std::sin(2.0 * std::numbers::pi * p);
            break;
        case Wave::Saw:
            out = 2.0 * p - 1.0 - PolyBlep(p, dt);
            break;
        case Wave::Square: {
            out = p < duty_ ? 1.0 : -1.0;
            out += PolyBlep(p, dt);
            out -= PolyBlep(Wrap(p - duty_ + 1.0), dt);
            out -= 2.0 * duty_ - 1.0;  // remove the mean of an uneven pulse
            break;
        }
        case Wave::Triangle:
            out = 1.0 - 4.0 * std::abs(p - 0.5);
            break;
        case Wave::Noise: {
            if (freqHz <= 0) {
                out = random_.Signed();
                break;
            }
            // A new value at each half period: crossing 0 or 0.5 in this step.
            const double next = phase_ + dt;
            if (phase_ == 0 || std::floor(next * 2.0) != std::floor(phase_ * 2.0)) {
                held_ = random_.Signed();
            }
            out = held_;
            break;
        }
        case Wave::Dust:
            out = random_.Uniform() < densityHz_ / kSampleRate ? random_.Signed() : 0.0;
            break;
    }
    phase_ = Wrap(phase_ + dt);
    return out;
}

}  // namespace sfxgen
