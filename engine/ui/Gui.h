#pragma once
// The immediate-mode GUI: labels drawn by components' OnGui, in screen pixels with the origin
// at the top-left corner, on top of everything else. What was asked for in the last GUI pass
// stays readable (Labels()) until the next pass starts, headless included.

#include "engine/ui/Font.h"
#include "engine/ui/UiTypes.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct GuiStyle {
    TextAnchor alignment = TextAnchor::UpperLeft;
    int fontSize = 16;  // pixels
    glm::vec4 textColor{1.0f};
    bool wordWrap = true;
    std::shared_ptr<Font> font;  // null: the default CJK font
};

struct GuiSkin {
    GuiStyle label;
};

class Gui {
public:
    // The current engine's skin; copy a style from it to change one property.
    static GuiSkin& Skin();
    static void Label(const Rect& rect, std::string_view text);
    static void Label(const Rect& rect, std::string_view text, const GuiStyle& style);
};

}  // namespace engine
