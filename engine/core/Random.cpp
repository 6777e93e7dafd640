/*
 * Maps raw 32-bit draws onto int and float ranges, and forwards the static Random calls to the
 * current engine's generator.
 */
#include "engine/core/Random.h"

#include "engine/core/Engine.h"

namespace engine {

int RandomGenerator::MapToIntRange(uint32_t bits, int min, int max) {
    if (max <= min) return min;
    // Multiply-shift keeps the result strictly below max.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // For min 10 and max 20 the span is 10: bits 0x80000000 give 5, so 15, and the largest bits
    // give 9, so 19.
    return static_cast<int>(min + static_cast<int64_t>((bits * span) >> 32));
}

float RandomGenerator::MapToFloatRange(uint32_t bits, float min, float max) {
    // bits / (2^32 - 1) covers [0, 1] with both ends reachable.
    double u = static_cast<double>(bits) / 4294967295.0;
    return static_cast<float>(min + (static_cast<double>(max) - min) * u);
}

// NextBits runs even for an empty range, since the check for it comes later, in MapToIntRange.
int RandomGenerator::Range(int min, int max) { return MapToIntRange(NextBits(), min, max); }

float RandomGenerator::Range(float min, float max) { return MapToFloatRange(NextBits(), min, max); }

void Random::InitState(uint64_t seed) { Engine::Current().random.Seed(seed); }
int Random::Range(int min, int max) { return Engine::Current().random.Range(min, max); }
float Random::Range(float min, float max) { return Engine::Current().random.Range(min, max); }
float Random::Value() { return Engine::Current().random.Value(); }

}  // namespace engine
