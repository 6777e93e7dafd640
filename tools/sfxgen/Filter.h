#pragma once
// One filter of a voice's chain: a biquad (low/high/band-pass, after the well-known
// audio-EQ cookbook formulas, band-pass with 0 dB peak) or a one-pole low/high-pass.
// A gliding cutoff moves evenly in pitch (exponentially in hertz) and is re-tuned every
// kRetuneSamples samples.

#include "tools/sfxgen/Recipe.h"

namespace sfxgen {

class Filter {
public:
    explicit Filter(const FilterSettings& settings);

    // Filters one sample taken `t` seconds into the voice.
    double Process(double x, double t);

    // Cutoff at time t, following the glide.
    double CutoffAt(double t) const;

private:
    static constexpr int kRetuneSamples = 16;

    void Tune(double cutoffHz);

    FilterSettings settings_;
    int untilRetune_ = 0;
    // Biquad coefficients (normalised by a0) and state (direct form I).
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
    // One-pole smoothing factor and state.
    double alpha_ = 1, low_ = 0;
};

}  // namespace sfxgen
