#pragma once
// Lays out a UTF-8 string in a box: lines split at line breaks and, when wrapping, at spaces
// and between CJK characters (a word longer than the box is split anywhere); each line aligned
// left, centred or right; the block aligned top, middle or bottom. Coordinates are font pixels
// with the origin at the box's bottom-left corner and y up. Text past the box is kept (it
// overflows rather than disappearing).

#include "engine/ui/Font.h"
#include "engine/ui/UiTypes.h"

#include <glm/glm.hpp>

#include <string_view>
#include <vector>

namespace engine {

struct GlyphQuad {
    glm::vec2 min;  // bottom-left, font pixels in the box
    glm::vec2 max;
    glm::vec2 uvMin;
    glm::vec2 uvMax;
};

struct TextLayoutSettings {
    int pixels = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1.0f;  // times the font's line height
};

struct TextLayoutResult {
    std::vector<GlyphQuad> quads;
    int lines = 0;
    glm::vec2 size{0.0f};  // widest line and the block's height, font pixels
    bool missingGlyphs = false;
};

class TextLayout {
public:
    // Lays out `text` in a box of `boxSize` font pixels.
    static void Build(Font& font, std::string_view text, glm::vec2 boxSize,
                      const TextLayoutSettings& settings, TextLayoutResult& out);
    // Where a line may break before `next` after `previous`.
    static bool BreakAllowed(char32_t previous, char32_t next);
};

}  // namespace engine
