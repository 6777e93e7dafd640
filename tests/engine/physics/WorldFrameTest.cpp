// White-box: the bit-level rounding of lossy scales against the frexp/ldexp reference.

#include "engine/physics/WorldFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using engine::physics_detail::RoundScale;
using engine::physics_detail::RoundScaleReference;

namespace {

uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

float FromBits(uint32_t b) {
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

struct RoundCase {
    const char* name;
    float value;
};

TEST(WorldFrameTest, RoundScaleEqualsTheReferenceBitForBit) {
    const std::vector<RoundCase> cases = {
        {"One", 1.0f},
        {"ATurningParentsNoise", 0.99999994f},
        {"AThird", 1.0f / 3.0f},
        {"Negative", -2.7f},
        // The dropped bits exactly half of the last kept one: away from zero.
        {"HalfWayUp", FromBits(0x3f800040u)},
        {"HalfWayUpNegative", FromBits(0xbf800040u)},
        {"JustBelowHalfWay", FromBits(0x3f80003fu)},
        // Every mantissa bit set: the carry steps the exponent.
        {"CarryIntoTheExponent", FromBits(0x3fffffffu)},
        {"LargestFinite", std::numeric_limits<float>::max()},
        {"SmallestNormal", std::numeric_limits<float>::min()},
        {"Subnormal", std::numeric_limits<float>::denorm_min() * 77.0f},
        {"Zero", 0.0f},
        {"NegativeZero", -0.0f},
        {"Infinite", std::numeric_limits<float>::infinity()},
    };
    for (const RoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Bits(RoundScale(c.value)), Bits(RoundScaleReference(c.value)));
    }
    EXPECT_TRUE(std::isnan(RoundScale(std::numeric_limits<float>::quiet_NaN())));

    // And across the whole range of finite floats, from random bit patterns.
    std::mt19937 random(12345);
    for (int i = 0; i < 200000; ++i) {
        const float value = FromBits(static_cast<uint32_t>(random()));
        if (!std::isfinite(value))
            continue;
        ASSERT_EQ(Bits(RoundScale(value)), Bits(RoundScaleReference(value))) << value;
    }
}

}  // namespace
