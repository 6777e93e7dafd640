#pragma once
// A small seeded generator (SplitMix64) with a fixed algorithm, so a recipe renders the same
// samples on every machine and compiler; std:: distributions give no such promise.

#include <cstdint>

namespace sfxgen {

class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    // A generator for one part of a recipe (a layer, a copy, a note), independent of the
    // others so that adding a layer leaves the noise of every other layer unchanged.
    static Random Derive(std::uint64_t seed, std::uint64_t a, std::uint64_t b = 0) {
        Random r(seed ^ (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full));
        r.Next();
        return r;
    }

    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1).
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    // Uniform in [-1, 1).
    double Signed() { return Uniform() * 2.0 - 1.0; }

private:
    std::uint64_t state_;
};

}  // namespace sfxgen
