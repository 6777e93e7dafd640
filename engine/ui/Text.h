#pragma once
// A text in its rectangle: UTF-8 (Chinese included), a size in UI units, a colour and an
// alignment. It wraps at the rectangle's width unless set to overflow. Texts do not catch
// pointers unless `raycastTarget` is set.

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiTypes.h"

#include <memory>
#include <string>

namespace engine {

enum class TextOverflow { Wrap, Overflow };
// A copy of the glyphs drawn under them in `effectColor`: Shadow once, offset by
// `effectDistance`; Outline eight times, offset by it in every direction (its x and y mirrored),
// a rim all round. Either keeps a light text legible over a light or busy background.
enum class TextEffect { None, Shadow, Outline };

class Text : public Graphic {
public:
    Text();
    explicit Text(std::string text, int fontSize = 14,
                  glm::vec4 color = glm::vec4(0.196f, 0.196f, 0.196f, 1.0f),
                  TextAnchor alignment = TextAnchor::UpperLeft);
    Text(const Text& other);

    std::string text;
    std::shared_ptr<Font> font;  // null: the default CJK font
    int fontSize = 14;           // UI units
    TextAnchor alignment = TextAnchor::UpperLeft;
    TextOverflow horizontalOverflow = TextOverflow::Wrap;
    float lineSpacing = 1.0f;
    TextEffect effect = TextEffect::None;
    // Its alpha is multiplied by the text's own, so fading the text fades the effect with it.
    glm::vec4 effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    glm::vec2 effectDistance{1.0f, -1.0f};  // UI units, y up: (1, -1) is down and to the right

    Font* ResolvedFont() const;
    // Size the text needs without wrapping, in UI units at `canvasScale` pixels per unit.
    glm::vec2 PreferredSize(float canvasScale = 1.0f);

    void Draw(UiDrawContext& context) override;

private:
    // The last layout and what it was made from.
    struct Cache {
        Cache() = default;
        Cache(const Cache&) {}
        Cache& operator=(const Cache&) { return *this; }
        TextLayoutResult layout;
        std::string text;
        const Font* font = nullptr;
        uint64_t epoch = 0;
        glm::vec2 box{-1.0f};
        TextLayoutSettings settings;
        bool valid = false;
    };
    const TextLayoutResult* Layout(Font& font, glm::vec2 boxPixels, int pixels);
    Cache cache;
};

}  // namespace engine
