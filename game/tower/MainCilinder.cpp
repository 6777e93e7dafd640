#include "game/tower/MainCilinder.h"

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"
#include "game/hero/Player.h"

#include <cmath>

engine::Ref<MainCilinder> MainCilinder::instance;

void MainCilinder::EarlySetUp() {
    instance = this;
}

void MainCilinder::FrameUpdate() {
    // Dead input: the hero has failed (until a revival) or the introduction plays.
    Player* player = Player::instance.Get();
    if (!player || !player->Enabled() || player->isIntro)
        return;
    if (std::optional<float> turn = DragTurn())
        ApplyTurn(*player, *turn);
    if (std::optional<float> turn = KeyTurn(*player))
        ApplyTurn(*player, *turn);
}

std::optional<float> MainCilinder::DragTurn() {
    // The press point is taken even on the user interface, so a press that slides off a
    // control turns the tower by the whole distance from where it began.
    if (engine::Input::PointerDown())
        touchX = engine::Input::PointerPosition().x;
    if (engine::Input::TouchCount() > 0 &&
        engine::UiSystem::PointerOverUi(engine::Input::FirstTouchFingerId()))
        return std::nullopt;
    if (!engine::Input::PointerHeld() ||
        engine::UiSystem::PointerOverUi(engine::PointerEvent::kMouse))
        return std::nullopt;

    const float x = engine::Input::PointerPosition().x;
    const float delta = x - touchX;
    touchX = x;
    const float width = static_cast<float>(engine::Screen::Width());
    const float turn = width > 0.0f ? delta * rotationMultiplier / width * kDragFactor : 0.0f;
    // Input arrives clamped to the screen; a turn that still is not finite (a multiplier set to
    // infinity) is dropped rather than carried into the tower's rotation.
    if (!std::isfinite(turn))
        return std::nullopt;
    return turn;
}

std::optional<float> MainCilinder::KeyTurn(const Player& player) const {
    using engine::Input;
    using engine::Key;
    const bool right = Input::KeyHeld(Key::Right) || Input::KeyHeld(Key::D);
    const bool left = Input::KeyHeld(Key::Left) || Input::KeyHeld(Key::A);
    if (right == left || player.IsActiveInterface())
        return std::nullopt;  // none held, or both ways at once
    // The sign of a drag the same way: right turns by a negative angle.
    const float turn = (right ? -1.0f : 1.0f) * keyDegreesPerSecond * engine::Time::DeltaTime();
    if (!std::isfinite(turn))
        return std::nullopt;
    return turn;
}

void MainCilinder::ApplyTurn(Player& player, float degrees) {
    // A turn about the tower's own vertical: the right factor.
    engine::Transform& t = GetTransform();
    t.SetRotation(t.Rotation() * engine::rotation::AngleAxis(degrees, {0.0f, 1.0f, 0.0f}));
    player.rotation += degrees;

    if (!menuHidden) {
        menuHidden = true;
        if (engine::SceneObject* m = menu.Get())
            m->SetActive(false);
    }
}
