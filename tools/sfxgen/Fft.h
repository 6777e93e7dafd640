#pragma once

#include <complex>
#include <vector>

namespace sfxgen {

// In-place radix-2 FFT (forward, unscaled). The size must be a power of two.
void Fft(std::vector<std::complex<double>>& data);

}  // namespace sfxgen
