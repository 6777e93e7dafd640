#pragma once
// Arithmetic on the counters the store keeps (coins, score, best, level). The store answers any
// 32-bit value a file holds, so a sum or product past the int32 range stops at the range's end
// instead of overflowing (undefined behaviour) or wrapping to a negative count.

#include <cstdint>
#include <limits>

namespace saturating {

constexpr int32_t Clamp(int64_t value) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value < lo ? lo : value > hi ? hi : value);
}

constexpr int32_t Add(int32_t a, int32_t b) {
    return Clamp(static_cast<int64_t>(a) + b);
}

constexpr int32_t Multiply(int32_t a, int32_t b) {
    return Clamp(static_cast<int64_t>(a) * b);
}

}  // namespace saturating
