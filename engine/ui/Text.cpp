/*
 * Draws a string as glyph quads inside the element's rectangle. Layout happens in font pixels at
 * the canvas's scale and is cached until the text, font, atlas epoch, box or settings change; Draw
 * then divides the quads back into UI units. Effect copies go out first, so the text itself lies
 * on top of them.
 */
#include "engine/ui/Text.h"

#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

Text::Text() {
    color = glm::vec4(0.196f, 0.196f, 0.196f, 1.0f);
    raycastTarget = false;
}

Text::Text(std::string t, int size, glm::vec4 c, TextAnchor a)
    : text(std::move(t)), fontSize(size), alignment(a) {
    color = c;
    raycastTarget = false;
}

// Cache's own copy constructor copies nothing, so a copied text shares the font but starts with an
// invalid cache and lays itself out on its first draw.
Text::Text(const Text& other) = default;

Font* Text::ResolvedFont() const {
    if (font)
        return font.get();
    // Made on the first call that needs it, then shared by the texts without a font and kept until
    // the program ends.
    static std::shared_ptr<Font> fallback = Font::Default();
    return fallback.get();
}

const TextLayoutResult* Text::Layout(Font& f, glm::vec2 boxPixels, int pixels) {
    TextLayoutSettings s;
    s.pixels = pixels;
    s.alignment = alignment;
    s.wrap = horizontalOverflow == TextOverflow::Wrap;
    s.lineSpacing = lineSpacing;
    // The epoch belongs in the key because the quads hold atlas coordinates, which go stale when
    // the atlas is rebuilt.
    bool same = cache.valid && cache.font == &f && cache.epoch == f.AtlasEpoch() &&
                cache.box == boxPixels && cache.text == text && cache.settings.pixels == s.pixels &&
                cache.settings.alignment == s.alignment && cache.settings.wrap == s.wrap &&
                cache.settings.lineSpacing == s.lineSpacing;
    if (!same) {
        TextLayout::Build(f, text, boxPixels, s, cache.layout);
        cache.text = text;
        cache.font = &f;
        // Read again after Build, which may itself have caused a rebuild; an older value would
        // force a new layout next time.
        cache.epoch = f.AtlasEpoch();
        cache.box = boxPixels;
        cache.settings = s;
        cache.valid = true;
    }
    return &cache.layout;
}

glm::vec2 Text::PreferredSize(float canvasScale) {
    Font* f = ResolvedFont();
    if (!f || canvasScale <= 0)
        return glm::vec2(0.0f);
    // Size 14 at scale 1.5 gives 21 pixels; a result 42 pixels wide is then returned as 28 units.
    int px = std::max(1, static_cast<int>(std::lround(fontSize * canvasScale)));
    TextLayoutSettings s;
    s.pixels = px;
    s.wrap = false;
    s.lineSpacing = lineSpacing;
    TextLayoutResult r;
    TextLayout::Build(*f, text, glm::vec2(0.0f), s, r);
    return r.size / canvasScale;
}

void Text::Draw(UiDrawContext& ctx) {
    RectTransform* rt = GetRectTransform();
    Font* f = ResolvedFont();
    if (!rt || !f || text.empty() || ctx.canvasScale <= 0)
        return;
    // Glyphs are rasterised at the canvas's scale; the element's own scale (a tween) only
    // stretches the quads.
    const float s = ctx.canvasScale;
    int px = std::max(1, static_cast<int>(std::lround(fontSize * s)));
    const engine::Rect r = rt->LocalRect();
    const TextLayoutResult* layout = Layout(*f, glm::vec2(r.width, r.height) * s, px);
    const glm::vec4 c = color * stateTint;
    const auto glyphs = [&](glm::vec2 offset, const glm::vec4& tint) {
        // Layout counts from the box's bottom-left corner, while local space has its origin at the
        // pivot.
        const glm::vec2 origin = r.Min() + offset;
        for (const GlyphQuad& q : layout->quads) {
            ctx.Quad(origin + q.min / s, origin + q.max / s, q.uvMin, q.uvMax, tint, &f->Atlas(),
                     ScreenTextureMode::Alpha);
        }
    };
    if (effect != TextEffect::None) {
        const glm::vec4 edge(glm::vec3(effectColor), effectColor.a * c.a);
        const glm::vec2 d = effectDistance;
        if (effect == TextEffect::Shadow) {
            glyphs(d, edge);
        } else {
            // The eight directions cover both signs, so only the magnitude of the distance counts:
            // (1, -1) and (1, 1) give the same rim.
            for (const glm::vec2 direction :
                 {glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1), glm::vec2(-1, 1),
                  glm::vec2(-1, 0), glm::vec2(-1, -1), glm::vec2(0, -1), glm::vec2(1, -1)})
                glyphs(direction * glm::abs(d), edge);
        }
    }
    glyphs(glm::vec2(0.0f), c);
}

}  // namespace engine
