/*
 * Turns a string into positioned glyph quads in several passes: decode and measure each code
 * point, split the text into lines, then align the lines and emit quads. Lines are ranges of code
 * point indices, so measuring, wrapping and placing share the same arrays. The font's atlas can be
 * rebuilt while glyphs are fetched, and the atlas epoch tells whether the finished quads can
 * stand.
 */
#include "engine/ui/TextLayout.h"

#include "engine/ui/Utf8.h"

#include <cmath>

namespace engine {
namespace {

bool IsWide(char32_t c) {
    // CJK ideographs, kana, Hangul, full-width forms and CJK punctuation break anywhere.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FA1F);
}

struct Line {
    size_t begin;
    size_t end;  // one past the last code point drawn
    float width;
};

}  // namespace

bool TextLayout::BreakAllowed(char32_t previous, char32_t next) {
    // A break falls after a space, not before it, so the space stays at the end of the old line,
    // where emit trims it.
    return previous == U' ' || IsWide(previous) || IsWide(next);
}

void TextLayout::Build(Font& font, std::string_view text, glm::vec2 box,
                       const TextLayoutSettings& s, TextLayoutResult& out) {
    out.quads.clear();
    out.lines = 0;
    out.size = glm::vec2(0.0f);
    out.missingGlyphs = false;
    // Taken before the first GetGlyph call, so that a rebuild in either the measuring or the
    // placing pass shows up at the end.
    const uint64_t epoch = font.AtlasEpoch();
    const std::u32string cps = Utf8::Decode(text);
    const int px = s.pixels;

    std::vector<float> advance(cps.size(), 0.0f);
    for (size_t i = 0; i < cps.size(); ++i) {
        if (cps[i] == U'\n')
            continue;
        const Glyph& g = font.GetGlyph(cps[i], px);
        advance[i] = g.advance;
        if (!g.found && cps[i] != U' ')
            out.missingGlyphs = true;
    }

    // Lines: hard breaks, then greedy wrapping inside the box's width.
    auto widthOf = [&](size_t from, size_t to) {
        float w = 0;
        for (size_t j = from; j < to; ++j)
            w += advance[j];
        return w;
    };
    std::vector<Line> lines;
    auto emit = [&](size_t from, size_t to) {
        while (to > from && cps[to - 1] == U' ')
            --to;  // trailing spaces are not drawn
        lines.push_back({from, to, widthOf(from, to)});
    };
    const bool wrapping = s.wrap && box.x > 0;
    size_t start = 0;
    // Runs one step past the last code point to close the final line. Empty text therefore still
    // yields one line, and lines.size() - 1 below cannot wrap around.
    for (size_t end = 0; end <= cps.size(); ++end) {
        if (end < cps.size() && cps[end] != U'\n')
            continue;
        size_t lineStart = start;
        float width = 0;
        size_t lastBreak = SIZE_MAX;
        size_t k = start;
        while (k < end) {
            if (k > lineStart && BreakAllowed(cps[k - 1], cps[k]))
                lastBreak = k;
            // With a box 50 wide and advances of 10, "aaa bbb" overflows at index 5; the last
            // break is 4, so "aaa" is emitted with width 30 and the new line starts at index 4
            // with width 10. Requiring k > lineStart keeps at least one code point on a line, so a
            // glyph wider than the box cannot loop forever.
            if (wrapping && k > lineStart && width + advance[k] > box.x) {
                size_t cut = lastBreak != SIZE_MAX && lastBreak > lineStart ? lastBreak : k;
                emit(lineStart, cut);
                lineStart = cut;
                while (lineStart < end && cps[lineStart] == U' ')
                    ++lineStart;
                // Skipping spaces can pass k when the overflow came at a space; k has to catch up,
                // or skipped spaces would be counted on the new line.
                if (lineStart > k)
                    k = lineStart;
                width = widthOf(lineStart, k);
                lastBreak = SIZE_MAX;
                continue;  // k is weighed again on the new line
            }
            width += advance[k];
            ++k;
        }
        lines.push_back({lineStart, end, widthOf(lineStart, end)});
        start = end + 1;
    }

    const FontMetrics m = font.Metrics(px);
    const float lineHeight = m.lineHeight * s.lineSpacing;
    // Three lines with line height 20, ascender 15 and descender -5 make 2 * 20 + 20 = 60.
    const float blockHeight =
        lineHeight * static_cast<float>(lines.size() - 1) + (m.ascender - m.descender);
    out.lines = static_cast<int>(lines.size());
    const int vertical = VerticalPart(s.alignment), horizontal = HorizontalPart(s.alignment);
    // With y up, a block of 60 in a box of 100 has its top at 100, 80 or 60 for top, middle and
    // bottom alignment.
    float top = vertical == 0 ? box.y : vertical == 1 ? (box.y + blockHeight) / 2 : blockHeight;
    // Divides both u and v, so the atlas is taken to be square.
    const float atlasSide = static_cast<float>(font.Atlas().Width());
    float widest = 0;
    for (size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        widest = std::max(widest, line.width);
        // A line wider than the box gets a negative x when centred or right-aligned: 70 in 50,
        // centred, starts at -10.
        float x = horizontal == 0   ? 0
                  : horizontal == 1 ? (box.x - line.width) / 2
                                    : box.x - line.width;
        x = std::round(x);
        float baseline = std::round(top - m.ascender - lineHeight * static_cast<float>(l));
        for (size_t k = line.begin; k < line.end; ++k) {
            const Glyph& g = font.GetGlyph(cps[k], px);
            if (g.size.x > 0 && g.size.y > 0) {
                GlyphQuad q;
                q.min = {x + g.bearing.x, baseline + g.bearing.y - g.size.y};
                q.max = q.min + glm::vec2(g.size);
                q.uvMin = glm::vec2(g.atlasPos) / atlasSide;
                q.uvMax = glm::vec2(g.atlasPos + g.size) / atlasSide;
                out.quads.push_back(q);
            }
            x += g.advance;
        }
    }
    out.size = {widest, blockHeight};
    // The atlas was rebuilt while laying out: earlier glyphs moved; lay out once more.
    if (font.AtlasEpoch() != epoch) {
        TextLayoutResult again;
        Build(font, text, box, s, again);
        out = std::move(again);
    }
}

}  // namespace engine
