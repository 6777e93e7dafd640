/*
 * Runs a bound operation on a click and shows the button's state as a tint on one graphic.
 * FrameUpdate recomputes that tint from `interactable` and `pressed`, so a change to either shows
 * at the next update.
 */
#include "engine/ui/Button.h"

#include "engine/core/SceneObject.h"

namespace engine {

Graphic* Button::Target() const {
    if (Graphic* g = targetGraphic.Get())
        return g;
    return Owner().GetComponent<Graphic>();
}

void Button::Click() {
    if (!interactable || !IsActiveAndEnabled() || !onClick)
        return;
    // The operation may destroy this button; keep what is called alive through the call.
    std::function<void()> action = onClick;
    action();
}

void Button::SetPressed(bool down) {
    pressed = down;
}

void Button::FrameUpdate() {
    if (Graphic* g = Target()) {
        // Not interactable wins over pressed.
        g->stateTint = !interactable ? disabledColor : pressed ? pressedColor : glm::vec4(1.0f);
    }
}

void Button::OnDisable() {
    // A button disabled while held does not come back pressed.
    pressed = false;
    if (Graphic* g = Target())
        g->stateTint = glm::vec4(1.0f);
}

void Button::RemapReferences(const CloneMap& map) {
    map.Remap(targetGraphic);
}

}  // namespace engine
