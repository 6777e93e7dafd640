// Procedural textures: end colours where they belong, stripe counts, seeded determinism and
// seamless tiling, and pixel access at the edges.

#include "engine/render/TextureFactory.h"
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Makes small textures, reads single pixels back and compares them with the expected colours by
// distance, or compares whole pixel buffers where two results must be identical. Red and blue
// share no lit channel, so one channel of a pixel tells how far it is mixed. The harness supplies
// the log in which refused arguments are reported.
const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kBlue{0, 0, 1, 1};

// Straight-line distance over all four channels, alpha included: equal colours give 0, red against
// blue gives about 1.41.
float Diff(const glm::vec4& a, const glm::vec4& b) {
    return glm::length(a - b);
}

class TextureFactoryTest : public ::testing::Test {
protected:
    testing_support::EngineHarness h;
};

TEST_F(TextureFactoryTest, LinearGradientRunsAlongItsAngle) {
    struct Case {
        float angle;
        glm::ivec2 start, end;  // pixels nearest the start and end colours
    } cases[] = {
        {0, {0, 8}, {63, 8}},    // left to right
        {90, {8, 0}, {8, 63}},   // bottom to top
        {180, {63, 8}, {0, 8}},  // right to left
        {45, {0, 0}, {63, 63}},  // corner to corner
    };
    for (const Case& c : cases) {
        auto t = TextureFactory::LinearGradient(64, 64, kRed, kBlue, c.angle);
        SCOPED_TRACE(c.angle);
        EXPECT_LT(Diff(t->GetPixel(c.start.x, c.start.y), kRed), 0.05f);
        EXPECT_LT(Diff(t->GetPixel(c.end.x, c.end.y), kBlue), 0.05f);
        // Half way: an even mix.
        glm::ivec2 mid = (c.start + c.end) / 2;
        // Integer division puts the middle of 0 and 63 at pixel 31, half a pixel short of the true
        // centre; the tolerance covers that.
        EXPECT_NEAR(t->GetPixel(mid.x, mid.y).r, 0.5f, 0.05f);
    }
}

TEST_F(TextureFactoryTest, RadialGradientIsInnerAtTheCentreAndOuterAtTheEdge) {
    // An odd size gives the texture a true centre pixel, 16. The corner is about 22.6 pixels from
    // it and the edge 16, hence the tighter limit for the corner.
    auto t = TextureFactory::RadialGradient(33, 33, kRed, kBlue);
    EXPECT_LT(Diff(t->GetPixel(16, 16), kRed), 0.05f);
    EXPECT_LT(Diff(t->GetPixel(0, 16), kBlue), 0.05f);
    EXPECT_LT(Diff(t->GetPixel(0, 0), kBlue), 0.01f);
}

TEST_F(TextureFactoryTest, HardStripesAlternateCountPairsAndTile) {
    // A count of 8 gives stripes 4 pixels wide; a count of 3 does not divide 64 evenly, yet must
    // still give six changes of colour.
    for (int count : {1, 3, 8}) {
        auto t = TextureFactory::Stripes(64, 4, kRed, kBlue, count, 0, 0);
        int changes = 0;
        for (int x = 0; x < 64; ++x) {
            // Across the wrap too: the pattern tiles.
            if (Diff(t->GetPixel(x, 1), t->GetPixel((x + 1) % 64, 1)) > 0.5f)
                ++changes;
        }
        EXPECT_EQ(changes, 2 * count) << count;
        EXPECT_LT(Diff(t->GetPixel(0, 0), kRed), 1e-3f) << "first stripe is colour a";
    }
}

TEST_F(TextureFactoryTest, NoiseIsSeededBoundedAndSeamless) {
    auto a = TextureFactory::Noise(64, 64, kRed, kBlue, 4, 3, 7);
    auto b = TextureFactory::Noise(64, 64, kRed, kBlue, 4, 3, 7);
    auto c = TextureFactory::Noise(64, 64, kRed, kBlue, 4, 3, 8);
    EXPECT_EQ(a->Pixels(), b->Pixels());
    EXPECT_NE(a->Pixels(), c->Pixels());
    float largestStep = 0, wrapStep = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            glm::vec4 p = a->GetPixel(x, y);
            // Every pixel is a mix of the two colours.
            ASSERT_NEAR(p.r + p.b, 1.0f, 2.0f / 255);
            ASSERT_EQ(p.g, 0.0f);
            if (x < 63)
                largestStep = std::max(largestStep, Diff(p, a->GetPixel(x + 1, y)));
        }
        wrapStep = std::max(wrapStep, Diff(a->GetPixel(63, y), a->GetPixel(0, y)));
    }
    // A flat texture would pass the seam check below with both steps at zero, so some variation is
    // required first.
    EXPECT_GT(largestStep, 0.0f);
    EXPECT_LE(wrapStep, largestStep * 1.5f) << "the seam is no rougher than the inside";
}

TEST_F(TextureFactoryTest, BlobsCoverSomeOfTheBackgroundWithTheirColours) {
    const glm::vec4 bg{1, 1, 1, 1};
    auto none = TextureFactory::Blobs(32, 32, bg, {kRed}, 0);
    for (int i = 0; i < 32 * 32; ++i)
        ASSERT_EQ(none->GetPixel(i % 32, i / 32), bg);

    auto t = TextureFactory::Blobs(64, 64, bg, {kRed, kBlue}, 6, 0.1f, 0.2f, 3);
    int red = 0, blue = 0, background = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            glm::vec4 p = t->GetPixel(x, y);
            // Pixels blended at a blob's rim match none of the three colours and are left
            // uncounted.
            if (Diff(p, kRed) < 0.02f)
                ++red;
            if (Diff(p, kBlue) < 0.02f)
                ++blue;
            if (Diff(p, bg) < 0.02f)
                ++background;
        }
    }
    EXPECT_GT(red, 0);
    EXPECT_GT(blue, 0);
    EXPECT_GT(background, 0);
    auto same = TextureFactory::Blobs(64, 64, bg, {kRed, kBlue}, 6, 0.1f, 0.2f, 3);
    EXPECT_EQ(t->Pixels(), same->Pixels());

    TextureFactory::Blobs(8, 8, bg, {}, 3);
    EXPECT_TRUE(h.Log().Contains("no blob colours"));
}

TEST_F(TextureFactoryTest, PixelAccessClampsReadsIgnoresOutsideWritesAndTracksVersions) {
    Texture t(4, 2);
    uint64_t v = t.Version();
    t.SetPixel(3, 1, kRed);
    EXPECT_GT(t.Version(), v);
    v = t.Version();
    t.SetPixel(4, 0, kBlue);  // outside: ignored
    t.SetPixel(-1, 0, kBlue);
    EXPECT_EQ(t.Version(), v);
    EXPECT_EQ(t.GetPixel(9, 9), kRed);  // clamped to (3, 1)

    // One byte per texel: the 2 × 2 texture holds 4 bytes, and only the red of a written colour is
    // checked.
    Texture r(2, 2, TextureFormat::R8);
    r.SetPixel(0, 0, glm::vec4(0.5f, 1, 1, 1));
    EXPECT_NEAR(r.GetPixel(0, 0).r, 0.5f, 1.0f / 255);
    EXPECT_EQ(r.Pixels().size(), 4u);

    auto odd = TextureFactory::Solid(0, 9000, kRed);
    EXPECT_EQ(odd->Width(), 1);
    EXPECT_EQ(odd->Height(), 4096);
    EXPECT_TRUE(h.Log().Contains("size 9000 is outside"));
}

// The two texel centres lie at u = 0.25 and 0.75, so u = 1 is midway between the blue one and its
// right neighbour. Repeating, that neighbour is red and red comes out at 0.5; clamping, it is blue
// again and the result is pure blue.
TEST_F(TextureFactoryTest, SampleWrapsOrClamps) {
    Texture t(2, 1);
    t.SetPixel(0, 0, kRed);
    t.SetPixel(1, 0, kBlue);
    t.wrap = TextureWrap::Repeat;
    // Half way between the last and (wrapped) first texel.
    EXPECT_NEAR(t.Sample({1.0f, 0.5f}).r, 0.5f, 1e-3f);
    t.wrap = TextureWrap::Clamp;
    EXPECT_NEAR(t.Sample({1.0f, 0.5f}).b, 1.0f, 1e-3f);
}

}  // namespace
