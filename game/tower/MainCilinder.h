#pragma once
// The turning tower and the drag that turns it. This component sits on the tower's root (with
// `Level`): a horizontal drag anywhere outside the user interface turns this transform about
// its own vertical axis, and with it every platform and bonus, and turns the hero along for a
// moment (`Player::rotation`). The first accepted drag of a level hides the start menu. The
// hero's pull-out turns this transform too.
//
// On a desktop the arrow keys and A/D are a second input through the same rules: held, they
// turn the tower at `keyDegreesPerSecond` of game time, Right/D the way a drag to the right
// does; dead whenever the drag is, and the first turn hides the start menu. They rest while a
// full-screen interface (shop, reveal, rate prompt) is open, as a drag rests on it.
//
// Units: screen pixels for the pointer, degrees for turns. A drag to the right turns the tower
// by a negative angle: -0.8 x rotationMultiplier degrees per full screen width.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

#include <optional>

class Player;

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
    // Turn while a turning key is held, degrees per second of game time.
    float keyDegreesPerSecond = 200.0f;

    void EarlySetUp() override;
    // The per-frame input step.
    void FrameUpdate() override;

    // The fixed factor between a drag's share of the screen width and the turn.
    static constexpr float kDragFactor = -0.8f;

private:
    // The turn the drag asks for in this frame, degrees; nothing when it asks for none.
    std::optional<float> DragTurn();
    // The turn the held keys ask for in this frame, degrees; nothing when none is held.
    std::optional<float> KeyTurn(const Player& player) const;
    // Every accepted turn: the tower, the hero along with it, and the start menu hidden.
    void ApplyTurn(Player& player, float degrees);
};
