/*
 * Stores the labels requested during a GUI pass and turns them into glyph quads when the overlay
 * is drawn. The static Gui calls forward to the current engine's GuiSystem, which keeps the labels
 * until its next Render clears them.
 */
#include "engine/ui/GuiSystem.h"

#include "engine/render/ScreenDrawList.h"

namespace engine {

GuiSkin& Gui::Skin() {
    return Engine::Current().Service<GuiSystem>().skin;
}

void Gui::Label(const Rect& rect, std::string_view text) {
    GuiSystem& gui = Engine::Current().Service<GuiSystem>();
    gui.Add(rect, text, gui.skin.label);
}

void Gui::Label(const Rect& rect, std::string_view text, const GuiStyle& style) {
    Engine::Current().Service<GuiSystem>().Add(rect, text, style);
}

GuiSystem::GuiSystem(Engine& e) : engine(e) {
    engine.AddSystem(this);
    RenderScene::Of(engine).AddOverlay(this);
}

GuiSystem::~GuiSystem() {
    engine.RemoveSystem(this);
    // The scene is looked up without assuming that it still exists during teardown.
    if (RenderScene* scene = engine.FindService<RenderScene>())
        scene->RemoveOverlay(this);
}

void GuiSystem::Add(const Rect& rect, std::string_view text, const GuiStyle& style) {
    // Text and style are copied because drawing happens later, when the caller's string may be
    // gone.
    labels.push_back({rect, std::string(text), style});
}

// Labels are drawn in the order they were added, later ones on top. The vertical axis is flipped:
// on a screen 640 high, a label at y 10 with height 20 has its bottom edge at 610.
void GuiSystem::AppendOverlay(ScreenDrawList& out, int, int screenHeight) {
    for (const GuiLabel& label : labels) {
        Font* font = label.style.font ? label.style.font.get() : Font::Default().get();
        // Such a label draws nothing but still appears in Labels().
        if (!font || label.text.empty())
            continue;
        TextLayoutSettings s;
        s.pixels = label.style.fontSize;
        s.alignment = label.style.alignment;
        s.wrap = label.style.wordWrap;
        TextLayout::Build(*font, label.text, {label.rect.width, label.rect.height}, s, layout);
        // The label's box, bottom-left corner in the renderer's bottom-left pixels.
        const glm::vec2 origin(label.rect.x,
                               static_cast<float>(screenHeight) - label.rect.y - label.rect.height);
        for (const GlyphQuad& q : layout.quads) {
            glm::vec2 a = origin + q.min, b = origin + q.max;
            const glm::vec2 corners[4] = {a, {b.x, a.y}, b, {a.x, b.y}};
            const glm::vec2 uvs[4] = {
                q.uvMin, {q.uvMax.x, q.uvMin.y}, q.uvMax, {q.uvMin.x, q.uvMax.y}};
            out.AddQuad(corners, uvs, label.style.textColor, &font->Atlas(),
                        ScreenTextureMode::Alpha);
        }
    }
}

}  // namespace engine
