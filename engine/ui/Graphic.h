#pragma once
// Base of everything a canvas draws (images, texts): a colour, and whether it catches pointers
// (a raycast target). Drawn and hit in hierarchy order: later siblings and children are on top.

#include "engine/core/Component.h"
#include "engine/render/ScreenDrawList.h"

#include <glm/glm.hpp>

namespace engine {

class RectTransform;

// Where a graphic puts its quads: given in the element's local units, they land in screen
// pixels through the element's world matrix.
struct UiDrawContext {
    ScreenDrawList& out;
    glm::mat4 toScreen;    // the element's local-to-world matrix (pixels)
    float canvasScale;     // pixels per UI unit of the canvas
    glm::vec4 tint{1.0f};  // multiplies every colour (a button's pressed look)

    void Quad(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax,
              const glm::vec4& color, const Texture* texture,
              ScreenTextureMode mode = ScreenTextureMode::Color) const;
};

class Graphic : public Component {
public:
    glm::vec4 color{1.0f};
    bool raycastTarget = true;
    // Set by a button to show its state; multiplies `color` when drawn.
    glm::vec4 stateTint{1.0f};

    RectTransform* GetRectTransform() const;
    // Appends this graphic's quads.
    virtual void Draw(UiDrawContext& context) = 0;
};

}  // namespace engine
