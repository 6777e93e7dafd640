#include "tools/sfxgen/Filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sfxgen {

Filter::Filter(const FilterSpec& spec) : spec_(spec) {
    Tune(CutoffAt(0));
}

double Filter::CutoffAt(double t) const {
    if (spec_.sweepSeconds <= 0) {
        return spec_.cutoffHz;
    }
    const double x = std::clamp(t / spec_.sweepSeconds, 0.0, 1.0);
    return spec_.cutoffHz * std::pow(spec_.sweepTargetHz / spec_.cutoffHz, x);
}

void Filter::Tune(double cutoffHz) {
    // Keep the cutoff clear of the Nyquist frequency, where the formulas break down.
    cutoffHz = std::min(cutoffHz, 0.45 * kSampleRate);
    const double w = 2.0 * std::numbers::pi * cutoffHz / kSampleRate;
    if (spec_.kind == FilterKind::OnePoleLowPass || spec_.kind == FilterKind::OnePoleHighPass) {
        alpha_ = 1.0 - std::exp(-w);
        return;
    }
    const double cosw = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * spec_.q);
    double b0 = 0, b1 = 0, b2 = 0;
    switch (spec_.kind) {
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
    if (spec_.sweepSeconds > 0 && --untilRetune_ <= 0) {
        Tune(CutoffAt(t));
        untilRetune_ = kRetuneSamples;
    }
    if (spec_.kind == FilterKind::OnePoleLowPass || spec_.kind == FilterKind::OnePoleHighPass) {
        low_ += alpha_ * (x - low_);
        return spec_.kind == FilterKind::OnePoleLowPass ? low_ : x - low_;
    }
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

}  // namespace sfxgen
