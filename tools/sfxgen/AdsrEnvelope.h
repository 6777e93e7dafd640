#pragma once

#include "tools/sfxgen/Recipe.h"

namespace sfxgen {

// Amplitude of a voice whose gate is held for `gateSeconds`: linear attack to 1, decay to the
// sustain level, sustain, then release from wherever the gate left it down to 0. With the
// exponential curve, decay and release drop fast first and settle slowly, like a struck body.
class AdsrEnvelope {
public:
    AdsrEnvelope(const EnvelopeSettings& settings, double gateSeconds)
        : settings_(settings), gate_(gateSeconds) {}

    double Level(double t) const;
    // Gate plus release: the level is 0 from here on.
    double Length() const { return gate_ + settings_.release; }

private:
    double HeldLevel(double t) const;
    double Segment(double from, double to, double x) const;

    EnvelopeSettings settings_;
    double gate_;
};

}  // namespace sfxgen
