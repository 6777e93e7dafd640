#pragma once
// One oscillator of a voice. Saw and square are band-limited with PolyBLEP corrections so high
// pitches do not alias into a hiss; every wave is zero-mean (a narrow pulse has no DC offset).

#include "tools/sfxgen/Random.h"
#include "tools/sfxgen/Recipe.h"

namespace sfxgen {

class Oscillator {
public:
    // `duty` is the square's high share; `densityHz` the dust click rate.
    Oscillator(Wave wave, double duty, double densityHz, Random random)
        : wave_(wave), duty_(duty), densityHz_(densityHz), random_(random) {}

    // The next sample at `freqHz`, with the phase shifted by `phaseShift` cycles (for phase
    // modulation). Noise ignores the pitch when `freqHz` is 0 (white noise).
    double Next(double freqHz, double phaseShift);

private:
    Wave wave_;
    double duty_;
    double densityHz_;
    Random random_;
    double phase_ = 0;  // cycles, 0..1
    double held_ = 0;   // pitched noise: the current value
};

}  // namespace sfxgen
