#pragma once
// The process-wide random generator. Integer ranges exclude the upper bound; float ranges
// include both bounds.

#include <cstdint>
#include <random>

namespace engine {

class RandomGenerator {
public:
    explicit RandomGenerator(uint64_t seed = 1) : engine(seed) {}
    void Seed(uint64_t seed) { engine.seed(seed); }
    // [min, max); returns min when max <= min.
    int Range(int min, int max);
    // [min, max], both bounds reachable.
    float Range(float min, float max);
    float Value() { return Range(0.0f, 1.0f); }
    uint32_t NextBits() { return static_cast<uint32_t>(engine()); }

    // The mappings used above, exposed so their bounds can be checked exhaustively.
    static int MapToIntRange(uint32_t bits, int min, int max);
    static float MapToFloatRange(uint32_t bits, float min, float max);

private:
    std::mt19937 engine;
};

// Facade over the current engine's generator.
class Random {
public:
    static void InitState(uint64_t seed);
    static int Range(int min, int max);
    static float Range(float min, float max);
    static float Value();
};

}  // namespace engine
