/*
 * Looks up a graphic's rectangle, and turns quads in local units into tinted screen-pixel quads on
 * the draw list.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/ComponentCast.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::GetRectTransform() const {
    return ComponentCast<RectTransform>(&GetTransform());
}

void UiDrawContext::Quad(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax,
                         const glm::vec4& c, const Texture* texture, ScreenTextureMode mode) const {
    auto at = [&](float x, float y) { return glm::vec2(toScreen * glm::vec4(x, y, 0, 1)); };
    const glm::vec2 corners[4] = {at(min.x, min.y), at(max.x, min.y), at(max.x, max.y),
                                  at(min.x, max.y)};
    // Same order as the corners, starting (min, min), (max, min), so each corner keeps its texture
    // coordinate when the element is rotated.
    const glm::vec2 uvs[4] = {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}};
    out.AddQuad(corners, uvs, c * tint, texture, mode);
}

}  // namespace engine
