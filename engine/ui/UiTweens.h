#pragma once
// Tweens of UI properties on the current engine's tween manager. The element is the tween's
// target: destroying it drops the tween, Kill(element) stops it.

#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class UiTweens {
public:
    static Tween& AnchoredPosition(RectTransform& rect, glm::vec2 end, double duration);
    static Tween& SizeDelta(RectTransform& rect, glm::vec2 end, double duration);
    // The alpha of the graphic's colour.
    static Tween& Fade(Graphic& graphic, float alpha, double duration);
};

}  // namespace engine
