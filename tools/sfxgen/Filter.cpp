/*
 * Runs a voice's samples one at a time through a second-order or one-pole filter whose cutoff may
 * glide. Process carries state from sample to sample, so one object serves one stream, fed in
 * order. CutoffAt turns time into a cutoff and Tune turns that into coefficients, which Process
 * uses until the next retune.
 */
#include "tools/sfxgen/Filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sfxgen {

Filter::Filter(const FilterSettings& settings) : settings_(settings) {
    Tune(CutoffAt(0));
}

double Filter::CutoffAt(double t) const {
    if (settings_.sweepSeconds <= 0) {
        return settings_.cutoffHz;
    }
    const double x = std::clamp(t / settings_.sweepSeconds, 0.0, 1.0);
    // Equal time steps multiply the cutoff by equal factors: from 200 to 800 Hz, half-way gives
    // 200 * 4^0.5 = 400 Hz. Both frequencies must be above 0.
    return settings_.cutoffHz * std::pow(settings_.sweepTargetHz / settings_.cutoffHz, x);
}

void Filter::Tune(double cutoffHz) {
    // Keep the cutoff clear of the Nyquist frequency, where the formulas break down.
    cutoffHz = std::min(cutoffHz, 0.45 * kSampleRate);
    const double w = 2.0 * std::numbers::pi * cutoffHz / kSampleRate;
    if (settings_.kind == FilterKind::OnePoleLowPass ||
        settings_.kind == FilterKind::OnePoleHighPass) {
        alpha_ = 1.0 - std::exp(-w);
        return;
    }
    const double cosw = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * settings_.q);
    double b0 = 0, b1 = 0, b2 = 0;
    switch (settings_.kind) {
        case FilterKind::LowPass:
            b0 = b2 = (1.0 - cosw) / 2.0;
            b1 = 1.0 - cosw;
            break;
        case FilterKind::HighPass:
            b0 = b2 = (1.0 + cosw) / 2.0;
            b1 = -(1.0 + cosw);
            break;
        default:  // band-pass, 0 dB at the centre
            b0 = alpha;
            b1 = 0;
            b2 = -alpha;
            break;
    }
    const double a0 = 1.0 + alpha;
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = -2.0 * cosw / a0;
    a2_ = (1.0 - alpha) / a0;
}

double Filter::Process(double x, double t) {
    // The counter starts at 0, so the first sample retunes at once. Without a sweep the
    // constructor's tuning stays.
    if (settings_.sweepSeconds > 0 && --untilRetune_ <= 0) {
        Tune(CutoffAt(t));
        untilRetune_ = kRetuneSamples;
    }
    if (settings_.kind == FilterKind::OnePoleLowPass ||
        settings_.kind == FilterKind::OnePoleHighPass) {
        low_ += alpha_ * (x - low_);
        // The high-pass is what the low-pass leaves over, so both kinds share low_.
        return settings_.kind == FilterKind::OnePoleLowPass ? low_ : x - low_;
    }
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

}  // namespace sfxgen
