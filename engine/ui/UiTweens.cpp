/*
 * Starts tweens on a UI element's position, size or alpha by giving the shared manager the element
 * as target, a getter, a setter, an end value and a duration.
 */
#include "engine/ui/UiTweens.h"

namespace engine {

Tween& UiTweens::AnchoredPosition(RectTransform& rect, glm::vec2 end, double duration) {
    // The lambdas run after this call returns, so they copy this pointer; capturing the local by
    // reference would dangle.
    RectTransform* r = &rect;
    return Tweens::Manager().To<glm::vec2>(
        r, [r] { return r->AnchoredPosition(); },
        [r](const glm::vec2& v) { r->SetAnchoredPosition(v); }, end, duration);
}

Tween& UiTweens::SizeDelta(RectTransform& rect, glm::vec2 end, double duration) {
    RectTransform* r = &rect;
    return Tweens::Manager().To<glm::vec2>(
        r, [r] { return r->SizeDelta(); }, [r](const glm::vec2& v) { r->SetSizeDelta(v); }, end,
        duration);
}

Tween& UiTweens::Fade(Graphic& graphic, float alpha, double duration) {
    Graphic* g = &graphic;
    return Tweens::Manager().To<float>(
        g, [g] { return g->color.a; }, [g](const float& a) { g->color.a = a; }, alpha, duration);
}

}  // namespace engine
