/*
 * Turns pixel boxes measured from the top left into quads for the draw list, whose y axis runs
 * upwards. Box adds one plain quad, while Text lays a string out and adds a textured quad for each
 * glyph; without a default font it draws nothing.
 */
#include "engine/platform/OverlayDrawing.h"

#include "engine/ui/Font.h"

namespace engine::overlay {

void Box(ScreenDrawList& out, glm::vec4 box, glm::vec4 color, int screenHeight) {
    // The renderer's screen pixels have their origin at the bottom left.
    const float bottom = static_cast<float>(screenHeight) - box.y - box.w;
    // With a screen 720 high, the box {10, 20, 100, 50} runs from y 650 up to 700.
    const glm::vec2 a(box.x, bottom), b(box.x + box.z, bottom + box.w);
    const glm::vec2 corners[4] = {a, {b.x, a.y}, b, {a.x, b.y}};
    const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    out.AddQuad(corners, uvs, color, nullptr);
}

void Text(ScreenDrawList& out, TextLayoutResult& layout, std::string_view text, glm::vec4 box,
          int pixels, glm::vec4 color, int screenHeight) {
    Font* font = Font::Default().get();
    if (!font)
        return;
    TextLayoutSettings s;
    s.pixels = pixels;
    s.alignment = TextAnchor::MiddleCenter;
    s.wrap = true;
    TextLayout::Build(*font, text, {box.z, box.w}, s, layout);
    const glm::vec2 origin(box.x, static_cast<float>(screenHeight) - box.y - box.w);
    // Glyph quads are relative to the box's bottom left corner, hence the flipped origin.
    for (const GlyphQuad& q : layout.quads) {
        glm::vec2 a = origin + q.min, b = origin + q.max;
        const glm::vec2 corners[4] = {a, {b.x, a.y}, b, {a.x, b.y}};
        const glm::vec2 uvs[4] = {q.uvMin, {q.uvMax.x, q.uvMin.y}, q.uvMax, {q.uvMin.x, q.uvMax.y}};
        out.AddQuad(corners, uvs, color, &font->Atlas(), ScreenTextureMode::Alpha);
    }
}

}  // namespace engine::overlay
