// Level end, failure and revival.

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/Animator.h"
#include "engine/store/Prefs.h"
#include "game/data/Saturating.h"
#include "game/data/StoreKeys.h"
#include "game/hero/Player.h"
#include "game/tower/Level.h"

// Several ways lead here, such as the end platform, an opened cage and the bonus countdown.
// `finish` lets the first call do the work and makes later ones do nothing, so a level is reported
// and stored once.
void Player::Finish() {
    if (!finish) {
        ReportLevelCompleted();
        // Only the stored number moves on; the member `level` stays at the level just played.
        engine::Prefs::SetInt(StoreKeys::level, saturating::Add(level, 1));
        engine::Prefs::SetInt(StoreKeys::score, score);
        if (engine::SceneObject* screen = finishMenu.Get())
            screen->SetActive(true);
    }
    finish = true;
}

void Player::GameOver() {
    if (engine::Animator* a = animator.Get())
        a->SetBool("death", true);
    // The body falls and lies on the tower under the physics engine.
    if (auto* body = Owner().GetComponent<engine::Rigidbody>())
        body->useGravity = true;
    if (auto* collider = Owner().GetComponent<engine::Collider>())
        collider->isTrigger = false;
    // The score is kept under lastScore, where Revive reads it back, while the running score in
    // the store drops to 0.
    engine::Prefs::SetInt(StoreKeys::lastScore, score);
    engine::Prefs::SetInt(StoreKeys::score, 0);
    // Stops the fixed step, the tower's frame update and the drag input.
    SetEnabled(false);
    if (engine::SceneObject* screen = GameOverMenu.Get())
        screen->SetActive(true);
    engine::Log::Info("gameFail-----------");
    if (engine::SceneObject* effect = death.Get())
        effect->SetActive(true);
    // Saved for Revive, because the body falls from here under gravity and its later position is
    // of no use.
    contactPosition = GetTransform().Position();
}

void Player::Revive() {
    SetEnabled(true);
    // One slot above the failure.
    GetTransform().SetPosition(contactPosition + glm::vec3(0.0f, 1.0f, 0.0f) * Level::spaceHeight);
    UpdateCameraPosition();
    score = engine::Prefs::GetInt(StoreKeys::lastScore, StoreKeys::defaultValue);
    UpdateScore();
    if (engine::SceneObject* effect = death.Get())
        effect->SetActive(false);
    if (engine::Animator* a = animator.Get())
        a->SetBool("death", false);
    if (auto* body = Owner().GetComponent<engine::Rigidbody>()) {
        // FixedStep moves the hero by itself, so gravity and leftover velocity from the fall must
        // go.
        body->useGravity = false;
        body->PutToRest();
    }
    if (auto* collider = Owner().GetComponent<engine::Collider>())
        collider->isTrigger = true;
    if (Level* tower = Level::instance.Get()) {
        tower->RestorePrevPlatform();
        tower->GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}
