// The hero's fixed step: its own simple gravity, the turn easing back to rest, the short
// timers and the bonus-level countdown.

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "game/hero/Player.h"
#include "game/tower/Level.h"

namespace {

// Turn easing: the turn speed grows with the angle left, degrees per second.
constexpr float kTurnEasingPerDegree = 8.0f;
constexpr float kTurnEasingBase = 100.0f;

float EaseTurn(float rotation, float dt) {
    if (rotation > 0.0f) {
        rotation -= dt * (kTurnEasingPerDegree * rotation + kTurnEasingBase);
        if (rotation <= 0.0f)
            rotation = 0.0f;
    }
    if (rotation < 0.0f) {
        rotation += dt * (-kTurnEasingPerDegree * rotation + kTurnEasingBase);
        if (rotation >= 0.0f)
            rotation = 0.0f;
    }
    return rotation;
}

}  // namespace

void Player::FixedStep() {
    const float dt = engine::Time::DeltaTime();
    // A long step (a stall), the opening sequence, an open interface or the introduction:
    // the hero floats in place and no timer runs.
    if (dt > kLongestStep || isMovie || IsActiveInterface() || isIntro)
        return;

    engine::Transform& t = GetTransform();
    // The camera follows the height the hero had before this step's move.
    if (t.Position().y < minCamera)
        UpdateCameraPosition();

    // The exact distance for constant acceleration, so the path does not depend on dt.
    const float fall = speed * dt + gravity * dt * dt * 0.5f;
    t.SetPosition(t.Position() + glm::vec3(0.0f, -1.0f, 0.0f) * fall);

    rotation = EaseTurn(rotation, dt);
    // The model's z axis points up; `rotation` turns it about the vertical.
    t.SetRotation(engine::rotation::Euler(-90.0f, 0.0f, rotation + 90.0f));

    speed += gravity * dt;
    if (speed > maxSpeed)
        speed = maxSpeed;

    if (hitTimeout > 0.0f)
        hitTimeout -= dt;
    if (contactTimeout > 0.0f) {
        contactTimeout -= dt;
        if (contactTimeout <= 0.0f) {
            if (engine::Animator* a = animator.Get())
                a->SetBool("contact", false);
        }
    }
    if (engine::Animator* a = animator.Get())
        a->SetFloat("speed", speed);

    if (isTimerActive && Level::IsBonusLevel() && timer > 0.0f) {
        timer -= dt;
        if (timer < 0.0f)
            Finish();
        else
            UpdateTimer();
    }
}
