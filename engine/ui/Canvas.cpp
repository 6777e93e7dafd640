/*
 * Keeps a canvas's scale and root rectangle matched to the screen. Enabling registers the canvas
 * with the UI system and, if an engine is current, fits it at once; later Fit calls redo the
 * layout only when one of its inputs has changed.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/ComponentCast.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <cmath>

namespace engine {

// Blends the two ratios as logarithms: 720 × 640 against 360 × 640 at match 0.5 gives 1 and 0,
// hence 2^0.5, about 1.41. Raising both sizes to at least 1 keeps the divisions and logarithms
// finite.
float Canvas::ScaleFor(glm::vec2 screen, glm::vec2 reference, float match) {
    reference = glm::max(reference, glm::vec2(1.0f));
    screen = glm::max(screen, glm::vec2(1.0f));
    float logWidth = std::log2(screen.x / reference.x);
    float logHeight = std::log2(screen.y / reference.y);
    float t = std::clamp(match, 0.0f, 1.0f);
    return std::exp2(logWidth + (logHeight - logWidth) * t);
}

RectTransform* Canvas::GetRectTransform() const {
    return ComponentCast<RectTransform>(&GetTransform());
}

glm::vec2 Canvas::Size() const {
    RectTransform* r = GetRectTransform();
    return r ? r->Size() : glm::vec2(0.0f);
}

void Canvas::Fit(int width, int height) {
    RectTransform* r = GetRectTransform();
    if (!r)
        return;
    // The match and reference are public fields, so they are compared too; an edit takes effect at
    // the next call.
    if (width == fittedWidth && height == fittedHeight && matchWidthOrHeight == fittedMatch &&
        referenceResolution == fittedReference) {
        return;
    }
    fittedWidth = width;
    fittedHeight = height;
    fittedMatch = matchWidthOrHeight;
    fittedReference = referenceResolution;
    scale = ScaleFor({width, height}, referenceResolution, matchWidthOrHeight);
    // The canvas's centre is the screen's centre; its units are `scale` pixels. One layout pass
    // places the canvas and everything under it, anchored positions kept.
    r->SetLocalScale({scale, scale, 1.0f});
    RectLayout fitted;
    // At scale 2, a 720 × 1280 screen gives 360 × 640 units centred on pixel (360, 640).
    fitted.anchoredPosition = {width * 0.5f, height * 0.5f};
    fitted.sizeDelta = {width / scale, height / scale};
    r->SetLayout(fitted);
}

void Canvas::EarlySetUp() {
    if (!GetRectTransform()) {
        Log::Errorf(
            "Canvas on '{}': the object has no RectTransform (make it with "
            "CreateUiObject); nothing under it is drawn or hit",
            Owner().name);
    }
}

void Canvas::OnEnable() {
    UiSystem& ui = UiSystem::Current();
    ui.canvases.Add(this, slot);
    if (Engine::HasCurrent())
        Fit(Screen::Width(), Screen::Height());
}

void Canvas::OnDisable() {
    // Uses the slot that OnEnable passed to Add.
    UiSystem::Current().canvases.Remove(slot);
}

}  // namespace engine
