#pragma once
// A control that calls its bound operation when clicked: the primary pointer goes down over it
// and comes up over it again (scripts and tests can call Click()). It reacts through the
// topmost raycast target under the pointer, which may be its own graphic or one below it.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

#include <functional>

namespace engine {

class Button : public Component {
public:
    Button() = default;
    explicit Button(std::function<void()> onClick) : onClick(std::move(onClick)) {}

    std::function<void()> onClick;
    bool interactable = true;
    // The graphic tinted while pressed or not interactable; null: the first graphic on this
    // object.
    Ref<Graphic> targetGraphic;
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Runs the bound operation when the button is active, enabled and interactable.
    void Click();
    bool Pressed() const { return pressed; }
    void SetPressed(bool down);

    void FrameUpdate() override;
    void OnDisable() override;
    void RemapReferences(const CloneMap& map) override;

private:
    Graphic* Target() const;
    bool pressed = false;
};

}  // namespace engine
