// The tower's frame update: the platform the hero has fallen past and one pending smash are
// destroyed, then every unit walks its arc about the tower (mages stand and throw fireballs at
// a hero within range). Throws and fireball ends are deferred to the tween step, so the unit
// set never changes while it is walked.

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "game/audio/SoundManager.h"
#include "game/data/Unit.h"
#include "game/hero/Player.h"
#include "game/tower/Level.h"
#include "game/tower/MainCilinder.h"
#include "game/tower/TowerGeometry.h"

#include <algorithm>

namespace {

using TowerGeometry::kPassMargin;
// Units and fireballs walk this many degrees of arc about the tower axis per second.
constexpr float kWalkDegreesPerSecond = 40.0f;
// A mage throws once its timer exceeds this, at a hero closer than kMageRange.
constexpr float kMageReload = 3.0f;
constexpr float kMageRange = 5.0f;  // world units, straight-line
// A walker's half turn at the end of its range, seconds.
constexpr double kTurnSeconds = 0.3;
// A finished fireball's particles linger this long, seconds.
constexpr double kFireballParticlesSeconds = 2.0;

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

glm::quat Yaw(float degrees) {
    return engine::rotation::AngleAxis(degrees, kUp);
}

}  // namespace

void Level::FrameUpdate() {
    // From a failure to the revival nothing moves and nothing is destroyed.
    Player* hero = Player::instance.Get();
    if (!hero || !hero->Enabled())
        return;

    if (engine::Transform* body = player.Get()) {
        if (body->Position().y < GetPlatformPosition(targetPlatform).y - kPassMargin)
            KillPlatform(false, false);
    }

    if (hero->crushNextPlatform >= 1) {
        hero->crushNextPlatform -= 1;
        // A smash within the contact time of a bounce burns brighter.
        KillPlatform(true, hero->contactTimeout > 0.0f);
    }

    if (!units)
        return;
    const float dt = engine::Time::DeltaTime();
    const glm::vec3 heroPosition = player ? player->Position() : hero->GetTransform().Position();
    // Nothing below adds to or removes from the set: throws and ends are deferred.
    for (const engine::Ref<Unit>& ref : units->items) {
        if (Unit* unit = ref.Get())
            MoveUnit(*unit, dt, heroPosition);
    }
}

void Level::MoveUnit(Unit& unit, float dt, const glm::vec3& heroPosition) {
    if (unit.isDestroyd || !unit.canMove)
        return;
    engine::Transform& t = unit.GetTransform();

    if (unit.isMage) {
        unit.mageTimer += dt;
        // The timer keeps growing while the hero stays away; the throw itself resets it.
        if (unit.mageTimer > kMageReload && glm::distance(t.Position(), heroPosition) < kMageRange)
            engine::Tweens::Defer([mage = engine::Ref<Unit>(&unit)] { Throw(mage); });
    }

    const float step = std::min(dt * kWalkDegreesPerSecond, unit.distance);
    const glm::vec3 axisPoint(0.0f, t.Position().y, 0.0f);
    if (!unit.isMage) {
        t.RotateAround(axisPoint, kUp, step * static_cast<float>(unit.direction));
        unit.distance -= step;
    }

    // Facing: forward straight away from the axis, turned by direction x 90 - 90 about the
    // vertical (walking with +1 it faces outwards, with -1 inwards).
    const glm::vec3 outwards = t.Position() - axisPoint;
    if (glm::dot(outwards, outwards) > 0.0f) {
        t.SetRotation(Yaw(static_cast<float>(unit.direction) * 90.0f - 90.0f) *
                      engine::rotation::LookRotation(outwards, kUp));
    }

    // The end of the range: a mage has none (it never walks), a fireball ends, a walker turns.
    if (unit.isMage || unit.distance != 0.0f)
        return;
    if (unit.isFireball) {
        unit.isDestroyd = true;
        engine::Tweens::Defer([fireball = engine::Ref<Unit>(&unit)] { EndFireball(fireball); });
    } else {
        TurnBack(unit);
    }
}

void Level::TurnBack(Unit& unit) {
    unit.direction = -unit.direction;
    const Location* spot = unit.location.Get();
    unit.distance = spot ? spot->distance : Location().distance;
    unit.canMove = false;
    engine::Transform& t = unit.GetTransform();
    // Stopping the unit's tweens (its platform destroyed) cancels this completion.
    engine::Tweens::Rotate(t, Yaw(180.0f) * t.Rotation(), kTurnSeconds)
        .OnComplete([ref = engine::Ref<Unit>(&unit)] {
            if (Unit* u = ref.Get())
                u->canMove = true;
        });
}

void Level::Throw(const engine::Ref<Unit>& ref) {
    Unit* mage = ref.Get();
    if (!mage)
        return;
    mage->mageTimer = 0.0f;
    const engine::SceneObject* source = mage->fireball.Get();
    if (!source)
        return;
    engine::SceneObject& copy = engine::Engine::Current().Instantiate(*source, nullptr);
    mage->isFire = true;
    if (auto* animator = mage->Owner().GetComponentInChildren<engine::Animator>())
        animator->SetBool("fire", true);

    engine::Transform& from = mage->GetTransform();
    engine::Transform& t = copy.GetTransform();
    t.SetParent(from.Parent(), true);
    t.SetPosition(from.Position());
    if (Unit* fireball = copy.GetComponent<Unit>()) {
        fireball->location = mage->location;
        const Location* spot = mage->location.Get();
        fireball->distance = spot ? spot->distance : Location().distance;
    }
    if (SoundManager* sounds = SoundManager::instance.Get())
        sounds->PlayClipAtPoint(sounds->fireBall, t.Position(), 1.0f);
}

void Level::EndFireball(const engine::Ref<Unit>& ref) {
    Unit* fireball = ref.Get();
    if (!fireball)
        return;
    engine::SceneObject& object = fireball->Owner();
    if (auto* flames = object.GetComponentInChildren<engine::ParticleSystem>()) {
        // What was emitted lives on, turning with the tower.
        engine::Transform* tower =
            MainCilinder::instance ? &MainCilinder::instance->GetTransform() : nullptr;
        flames->GetTransform().SetParent(tower, true);
        flames->Stop();
        engine::Destroy(flames->Owner(), kFireballParticlesSeconds);
    }
    engine::Tweens::Kill(object.GetTransform());
    engine::Destroy(object);
}
