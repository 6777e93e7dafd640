// UTF-8 decoding, and text layout with the real CJK font: alignment in the box, wrapping,
// line breaks, and glyphs rasterised once into the atlas.

#include "engine/ui/Font.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/Utf8.h"
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Follows text from bytes to pixels: UTF-8 strings are decoded to code points, then strings are
// laid out with the default font into glyph quads whose bounds, line counts and atlas pixels are
// measured. The layout tests share a fixture that holds an engine harness and the font, and that
// stops a test at set-up when there is no font. They pass a string, a box and settings to Build
// and read the quads in box coordinates, where y grows upwards.
TEST(Utf8, DecodesAndReplacesEachMalformedSequence) {
    struct Case {
        const char* what;
        // The literal with the stray byte is split before its b, because a hex escape takes in
        // every hex digit that follows and would swallow the letter.
        std::string bytes;
        // A malformed sequence gives one U+FFFD however many bytes it has: F4 90 80 80 becomes a
        // single one, and the Z after the cut-off E5 85 is kept.
        std::u32string expected;
        bool malformed;
    } cases[] = {
        {"ascii", "Hi 1", U"Hi 1", false},
        {"Chinese", "关卡 ", U"关卡 ", false},
        {"four bytes", "\xF0\x9F\x98\x80!", U"\U0001F600!", false},
        {"stray continuation byte",
         "a\x80"
         "b",
         U"a\uFFFDb", true},
        {"truncated at the end", "a\xE5\x85", U"a\uFFFD", true},
        {"truncated before ascii", "\xE5\x85Z", U"\uFFFDZ", true},
        {"overlong slash", "\xC0\xAF", U"\uFFFD", true},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD", true},
        {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD", true},
        {"bad lead byte", "\xFF", U"\uFFFD", true},
    };
    for (const Case& c : cases) {
        // Reset for each case, so a flag set by one malformed input cannot carry over to the next.
        bool malformed = false;
        EXPECT_EQ(Utf8::Decode(c.bytes, &malformed), c.expected) << c.what;
        EXPECT_EQ(malformed, c.malformed) << c.what;
    }
    // One code point for each encoded length, from one byte for A to four for U+1F600, must
    // survive the round trip.
    for (char32_t cp : {U'A', U'é', U'关', U'\U0001F600'}) {
        EXPECT_EQ(Utf8::Decode(Utf8::Encode(cp)), std::u32string(1, cp));
    }
}

class TextLayoutTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, so the harness already exists when
    // Font::Default() runs.
    testing_support::EngineHarness h;
    std::shared_ptr<Font> font = Font::Default();
    // A fatal failure here skips the test body, which would otherwise dereference a null font.
    void SetUp() override { ASSERT_NE(font, nullptr) << "fonts-wqy-microhei is installed"; }

    // Bounds of the drawn glyphs.
    static engine::Rect Ink(const TextLayoutResult& r) {
        // The bounds start inverted so that the first quad sets both. With no quads the width
        // stays at -2e9, so a result needs at least one drawn glyph for its ink to mean anything.
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (const GlyphQuad& q : r.quads) {
            lo = glm::min(lo, q.min);
            hi = glm::max(hi, q.max);
        }
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
};

TEST_F(TextLayoutTest, ChineseTextHasItsGlyphs) {
    TextLayoutResult r;
    TextLayoutSettings s;
    s.pixels = 24;
    TextLayout::Build(*font, "最高分: 0", {400, 40}, s, r);
    EXPECT_FALSE(r.missingGlyphs);
    EXPECT_EQ(r.quads.size(), 5u) << "five visible characters (the space draws nothing)";
    EXPECT_EQ(r.lines, 1);
    EXPECT_TRUE(font->HasGlyph(U'拯'));
    // A code point the font lacks, so the check above cannot pass merely because HasGlyph says yes
    // to everything.
    EXPECT_FALSE(font->HasGlyph(U'\U0001F600'));
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInTheBox) {
    const glm::vec2 box(400, 40);
    struct Case {
        TextAnchor alignment;
        int horizontal;  // 0 left, 1 centre, 2 right
        int vertical;    // 0 top, 1 middle, 2 bottom
    } cases[] = {
        {TextAnchor::UpperLeft, 0, 0},    {TextAnchor::MiddleLeft, 0, 1},
        {TextAnchor::MiddleCenter, 1, 1}, {TextAnchor::LowerRight, 2, 2},
        {TextAnchor::UpperCenter, 1, 0},
    };
    for (const Case& c : cases) {
        TextLayoutSettings s;
        s.pixels = 16;
        s.alignment = c.alignment;
        TextLayoutResult r;
        TextLayout::Build(*font, "16.6667 ms", box, s, r);
        engine::Rect ink = Ink(r);
        SCOPED_TRACE(static_cast<int>(c.alignment));
        // Gaps between the ink and the box edges. As y grows upwards, ink at y 20 with height 15
        // in the 40-high box leaves 5 at the top and 20 at the bottom.
        float left = ink.x, right = box.x - (ink.x + ink.width);
        float top = box.y - (ink.y + ink.height), bottom = ink.y;
        if (c.horizontal == 0) {
            EXPECT_LT(left, 3.0f);
        }
        if (c.horizontal == 1) {
            EXPECT_NEAR(left, right, 3.0f);
        }
        if (c.horizontal == 2) {
            EXPECT_LT(right, 3.0f);
        }
        if (c.vertical == 0) {
            // The vertical limits are wider than the horizontal ones, 6 against 3, because ink
            // need not fill the height of a line: this text has no descenders.
            EXPECT_LT(top, 6.0f);
        }
        if (c.vertical == 1) {
            EXPECT_NEAR(top, bottom, 6.0f);
        }
        if (c.vertical == 2) {
            EXPECT_LT(bottom, 6.0f);
        }
    }
}

TEST_F(TextLayoutTest, LinesBreakAtNewlinesAndWrapInsideTheBox) {
    TextLayoutSettings s;
    s.pixels = 20;
    TextLayoutResult r;
    TextLayout::Build(*font, "16.6667 ms\n60 fps", {400, 40}, s, r);
    EXPECT_EQ(r.lines, 2);

    // The line counts are minimums, since the exact breaks depend on the font's widths. If an
    // ideograph is about 20 wide, three fit in 70 and the twelve take four lines.
    struct Case {
        const char* text;
        float width;
        int minLines;
    } cases[] = {
        {"the quick brown fox jumps over the lazy dog", 120, 3},  // at spaces
        {"拯救公主拯救公主拯救公主", 70, 3},                      // between ideographs
        {"supercalifragilistic", 60, 3},                          // a word wider than the box
    };
    for (const Case& c : cases) {
        // The same result object goes through each call, so the checks also need Build to replace
        // what the last one left: the unwrapped call below must bring the count back to 1.
        TextLayout::Build(*font, c.text, {c.width, 400}, s, r);
        EXPECT_GE(r.lines, c.minLines) << c.text;
        EXPECT_LE(r.size.x, c.width + 0.5f) << c.text;
        // The ink gets more slack than the measured size, as a glyph's shape can reach a little
        // past its advance.
        EXPECT_LE(Ink(r).x + Ink(r).width, c.width + 2) << c.text;
    }
    // Without wrapping the same text stays on one line.
    s.wrap = false;
    TextLayout::Build(*font, cases[0].text, {120, 400}, s, r);
    EXPECT_EQ(r.lines, 1);
    EXPECT_GT(r.size.x, 120);
}

TEST_F(TextLayoutTest, GlyphsAreRasterisedOncePerSize) {
    TextLayoutSettings s;
    s.pixels = 30;
    TextLayoutResult r;
    TextLayout::Build(*font, "关卡 通过", {400, 40}, s, r);
    // Read after the first build, so glyphs that were in the atlas before this test do not matter.
    size_t glyphs = font->GlyphCount();
    uint64_t version = font->Atlas().Version();
    TextLayout::Build(*font, "通过 关卡", {400, 40}, s, r);
    EXPECT_EQ(font->GlyphCount(), glyphs);
    EXPECT_EQ(font->Atlas().Version(), version) << "no new pixels for known glyphs";
    // Size is part of what identifies a glyph: 关 is known at 30 pixels, yet at 31 it has to be
    // rasterised again and adds one to the count.
    s.pixels = 31;
    TextLayout::Build(*font, "关", {400, 40}, s, r);
    EXPECT_EQ(font->GlyphCount(), glyphs + 1);
    // The atlas holds ink where a glyph was placed.
    const GlyphQuad& q = r.quads.at(0);
    // The middle of the glyph in atlas pixels. Both axes are scaled by the width, which relies on
    // a square atlas.
    glm::vec2 mid = (q.uvMin + q.uvMax) * 0.5f * static_cast<float>(font->Atlas().Width());
    float ink = 0;
    // Sums a window of 7 × 7 pixels, because the exact centre of a character can fall between its
    // strokes.
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            ink += font->Atlas()
                       .GetPixel(static_cast<int>(mid.x) + dx, static_cast<int>(mid.y) + dy)
                       .r;
        }
    }
    EXPECT_GT(ink, 1.0f);
}

TEST_F(TextLayoutTest, AMissingFontFileIsReportedByName) {
    // A failed load is reported by a null result and a log line, not by an exception.
    EXPECT_EQ(Font::Load("/nonexistent/font.ttf"), nullptr);
    EXPECT_TRUE(h.Log().Contains("Font: cannot open face 0 of '/nonexistent/font.ttf'"));
}

}  // namespace
