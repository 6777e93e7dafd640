/*
 * Computes a discrete Fourier transform in place by reordering the input, then merging ever longer
 * blocks.
 */
#include "tools/sfxgen/Fft.h"

#include <cassert>
#include <numbers>
#include <utility>

namespace sfxgen {

void Fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    assert(n > 0 && (n & (n - 1)) == 0);
    // j follows i with its bits mirrored, carrying from the top bit down: for n = 8, i = 1 gives j
    // = 4.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        // Swapping just when i < j keeps a pair from being swapped back later.
        if (i < j) {
            std::swap(a[i], a[j]);
        }
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0, 0.0);
            for (size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

}  // namespace sfxgen
