// White-box: the CPU mipmap levels the renderer uploads: sizes halve (rounding down, at least
// one), every texel the rounded mean of the texels it covers, single rows and columns
// averaged along their length, and single-channel textures alike.

#include "engine/render/MipChain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using engine::MipChain;

namespace {

struct MipCase {
    const char* name;
    int width, height, channels;
    std::vector<uint8_t> source;
    std::vector<uint8_t> expected;
};

TEST(MipChainTest, EachLevelIsTheMeanOfWhatItCovers) {
    const std::vector<MipCase> cases = {
        {"TwoByTwoRgba", 2, 2, 4,
         {0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255},
         {128, 128, 128, 255}},
        {"RoundsHalvesUp", 2, 2, 1, {1, 2, 2, 2}, {2}},
        {"RoundsDown", 2, 2, 1, {0, 0, 0, 1}, {0}},
        {"FourByTwoRed", 4, 2, 1, {0, 4, 8, 8, 0, 4, 8, 8}, {2, 8}},
        {"OddWidthDropsTheLastColumn", 3, 2, 1, {10, 20, 200, 30, 40, 200}, {25}},
        {"ARowAveragesPairs", 4, 1, 1, {0, 10, 100, 200}, {5, 150}},
        {"AColumnAveragesPairs", 1, 4, 1, {0, 10, 100, 200}, {5, 150}},
        {"OneTexelStays", 1, 1, 4, {9, 8, 7, 6}, {9, 8, 7, 6}},
    };
    for (const MipCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> out{1, 2, 3};  // resized, whatever it held
        MipChain::Next(c.source.data(), c.width, c.height, c.channels, out);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(MipChainTest, AWholeChainEndsAtOneTexelOfTheMean) {
    // 8 × 4, one channel, a uniform grey: every level keeps it, down to one texel.
    std::vector<uint8_t> level(8 * 4, 64);
    int w = 8, h = 4;
    std::vector<uint8_t> below;
    int levels = 0;
    while (w > 1 || h > 1) {
        MipChain::Next(level.data(), w, h, 1, below);
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        ASSERT_EQ(below.size(), static_cast<size_t>(w * h));
        level.swap(below);
        ++levels;
    }
    EXPECT_EQ(levels, 3) << "8x4, 4x2, 2x1, 1x1";
    EXPECT_EQ(level, std::vector<uint8_t>{64});
}

}  // namespace
