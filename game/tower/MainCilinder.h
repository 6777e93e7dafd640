#pragma once
// The turning tower and the drag that turns it. This component sits on the tower's root (with
// `Level`): a horizontal drag anywhere outside the user interface turns this transform about
// its own vertical axis, and with it every platform and bonus, and turns the hero along for a
// moment (`Player::rotation`). The first accepted drag of a level hides the start menu. The
// hero's pull-out turns this transform too.
//
// Units: screen pixels for the pointer, degrees for turns. A drag to the right turns the tower
// by a negative angle: -0.8 x rotationMultiplier degrees per full screen width.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

class MainCilinder : public engine::Component {
public:
    // The current tower input, set by the early set-up.
    static engine::Ref<MainCilinder> instance;

    // Turn per screen width of drag, before the fixed factor -0.8.
    float rotationMultiplier = 500.0f;
    // Pointer x at the press, then at the last frame whose drag was applied, pixels.
    float touchX = 0.0f;
    // The start menu (scene), hidden at the first accepted drag.
    engine::Ref<engine::SceneObject> menu;
    // The start menu has been hidden in this scene load.
    bool menuHidden = false;

    void EarlySetUp() override;
    // The per-frame input step.
    void FrameUpdate() override;

    // The fixed factor between a drag's share of the screen width and the turn.
    static constexpr float kDragFactor = -0.8f;
};
