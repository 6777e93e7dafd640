/*
 * Turns an object the caller supplies into a clickable control: image and button on it, caption on
 * a child panel.
 */
#include "game/scene/Controls.h"

#include "engine/ui/Image.h"
#include "game/scene/UiKit.h"

#include <utility>

namespace Controls {

engine::Button& Control(engine::SceneObject& o, const char* caption, glm::vec4 color,
                        std::function<void()> click, std::shared_ptr<engine::Sprite> sprite,
                        int fontSize) {
    o.AddComponent<engine::Image>(std::move(sprite), color);
    auto& button = o.AddComponent<engine::Button>(std::move(click));
    // vec4(1.0f) also sets alpha to 1: the caption is opaque white whatever `color` is.
    UiKit::Label(UiKit::Panel("caption", o.GetTransform()), caption, fontSize, glm::vec4(1.0f));
    return button;
}

}  // namespace Controls
