/*
 * Draws a sprite, or a plain coloured rectangle without one, as a single quad. The rectangle is
 * first shrunk to the sprite's aspect if asked, then cut by the fill amount.
 */
#include "engine/ui/Image.h"

#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

void Image::Draw(UiDrawContext& ctx) {
    RectTransform* rt = GetRectTransform();
    if (!rt)
        return;
    Rect r = rt->LocalRect();
    glm::vec2 min = r.Min(), max = r.Max();
    if (preserveAspect && sprite) {
        float aspect = sprite->Aspect();
        glm::vec2 size = max - min;
        // The tighter side decides: in a 200 × 100 rectangle, a square sprite becomes 100 × 100,
        // centred.
        glm::vec2 fit = size.x / std::max(size.y, 1e-6f) > aspect
                            ? glm::vec2(size.y * aspect, size.y)
                            : glm::vec2(size.x, size.x / std::max(aspect, 1e-6f));
        min = r.Center() - fit * 0.5f;
        max = r.Center() + fit * 0.5f;
    }
    glm::vec4 uv = sprite ? sprite->uvRect : glm::vec4(0, 0, 1, 1);
    glm::vec2 uvMin(uv.x, uv.y), uvMax(uv.x + uv.z, uv.y + uv.w);
    if (type == ImageType::Filled) {
        float f = std::clamp(fillAmount, 0.0f, 1.0f);
        if (f <= 0)
            return;
        int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        // Position and texture coordinates are cut by the same fraction, so the picture is
        // cropped, not squeezed. From 0 to 100 with f 0.25, origin 0 keeps 0 to 25 and other
        // values keep 75 to 100.
        if (fillOrigin == 0) {
            max[axis] = min[axis] + (max[axis] - min[axis]) * f;
            uvMax[axis] = uvMin[axis] + (uvMax[axis] - uvMin[axis]) * f;
        } else {
            min[axis] = max[axis] - (max[axis] - min[axis]) * f;
            uvMin[axis] = uvMax[axis] - (uvMax[axis] - uvMin[axis]) * f;
        }
    }
    const Texture* texture = sprite ? sprite->texture.get() : nullptr;
    ctx.Quad(min, max, uvMin, uvMax, color * stateTint, texture);
}

}  // namespace engine
