// The contact rules: what the hero does with every collider that enters its trigger. The first
// matching rule decides; most end in the bounce step.

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/render/Animator.h"
#include "engine/store/Prefs.h"
#include "engine/tween/Tween.h"
#include "game/audio/SoundManager.h"
#include "game/data/Bonus.h"
#include "game/data/Markers.h"
#include "game/data/Saturating.h"
#include "game/data/StoreKeys.h"
#include "game/data/Trap.h"
#include "game/hero/Player.h"
#include "game/tower/Level.h"
#include "game/tower/MainCilinder.h"
#include "game/tower/TowerGeometry.h"

#include <cmath>

namespace {

// The speed bonus: five smashes, 0.08 s apart, the first at once.
constexpr int kSpeedBonusSmashes = 5;
constexpr double kSpeedBonusInterval = 0.08;
// The cage rises this far, in this long, when opened.
constexpr float kCageLift = 10.0f;
constexpr double kCageLiftSeconds = 2.0;
// The pull-out turns the tower this far from what the hero hit, in this long.
constexpr float kPullOutDegrees = 35.0f;
constexpr double kPullOutSeconds = 0.5;

SoundManager* Sounds() {
    return SoundManager::instance.Get();
}

}  // namespace

void Player::OnTriggerEnter(engine::Collider& other) {
    engine::SceneObject& object = other.Owner();

    if (object.GetComponent<End>()) {
        ReachEnd(other);
        return;
    }
    if (object.GetComponent<Bonus>()) {
        // A pick-up neither stops the fall nor breaks the chain.
        CollectBonus(object);
        return;
    }
    if (platformsInRow >= kComboThreshold) {
        SmashWithChargedChain(other);
        return;
    }
    const Trap* trap = object.GetComponent<Trap>();
    if (trap && hitTimeout <= 0.0f) {
        HitTrap(other, *trap);
        return;
    }
    BounceOffPlainly(other);
}

void Player::ReachEnd(engine::Collider& other) {
    if (!Level::IsCageLevel(level))
        Finish();
    else if (other.Owner().GetComponent<Cage>())
        OpenCage(other);
    // The end platform of a cage level alone ends nothing.
    BounceStep(other, true);
}

void Player::SmashWithChargedChain(engine::Collider& other) {
    hitTimeout = kHitTimeout;
    crushNextPlatform += 1;
    platformsInRow = 0;
    BounceStep(other, true);
}

void Player::HitTrap(engine::Collider& other, const Trap& trap) {
    hitTimeout = kHitTimeout;
    if (armored)
        LoseShieldOnTrap(other, trap);
    else
        DieOnTrap();
}

void Player::DieOnTrap() {
    if (SoundManager* s = Sounds())
        s->PlayDeath();
    GameOver();
}

void Player::LoseShieldOnTrap(engine::Collider& other, const Trap& trap) {
    const bool isHigh = trap.isHigh;
    DoDisarmor();
    // A high trap also pushes the tower away from the hero.
    if (isHigh)
        PullOut(other);
    if (SoundManager* s = Sounds())
        s->PlayShieldLost();
    platformsInRow = 0;
    BounceStep(other, false);
}

void Player::BounceOffPlainly(engine::Collider& other) {
    platformsInRow = 0;
    BounceStep(other, true);
}

void Player::CollectBonus(engine::SceneObject& bonusObject) {
    const Bonus* bonus = bonusObject.GetComponent<Bonus>();
    SoundManager* sounds = Sounds();
    switch (bonus->bonusType) {
        case BonusType::Speed: {
            if (engine::SceneObject* trail = tail.Get())
                trail->SetActive(true);
            engine::Sequence& smashes = engine::Tweens::NewSequence();
            smashes.SetTarget(*this);
            for (int i = 0; i < kSpeedBonusSmashes; ++i) {
                smashes.InsertCallback(kSpeedBonusInterval * i, [this] { crushNextPlatform += 1; });
            }
            if (sounds)
                sounds->PlayBonusSpeed();
            break;
        }
        case BonusType::Armor:
            DoArmor();
            if (sounds)
                sounds->PlayBonusShield();
            break;
        case BonusType::Coin:
            coins = saturating::Add(coins, 1);
            UpdateCoins();
            if (sounds)
                sounds->PlayBonusCoin();
            break;
        case BonusType::Time:
            timer += kTimeBonusSeconds;
            SpawnTimeIncome(kTimeBonusSeconds);
            UpdateTimer();
            break;
    }
    engine::Destroy(bonusObject);
}

void Player::OpenCage(engine::Collider& cage) {
    if (SoundManager* s = Sounds())
        s->PlayOpenCage();
    // Touched once: the cage flies off with its collider off.
    cage.SetEnabled(false);
    engine::Transform& t = cage.Owner().GetTransform();
    engine::Tweens::Move(t, t.Position() + glm::vec3(0.0f, kCageLift, 0.0f), kCageLiftSeconds);
    engine::Prefs::SetInt(StoreKeys::newSkin, 1);
    PullOut(cage);
    Finish();
}

void Player::BounceStep(engine::Collider& other, bool landingSound) {
    // A rising hero keeps its speed and gets none of the bounce.
    if (speed <= 0.0f)
        return;
    speed = -jumpSpeed;

    // Land on the nearest slot's top face; a hero above it stays where it is.
    engine::Transform& t = GetTransform();
    glm::vec3 p = t.Position();
    const float space = Level::spaceHeight;
    const float top = TowerGeometry::kFirstSlotHeight;
    const float slot = std::nearbyint((p.y - top) / space);  // a half goes to the even slot
    const float landing = slot * space + top;
    if (p.y < landing) {
        p.y = landing;
        t.SetPosition(p);
    }

    if (engine::Animator* a = animator.Get())
        a->SetBool("contact", true);
    contactTimeout = kContactTimeout;

    if (landingSound) {
        if (SoundManager* s = Sounds()) {
            if (armored)
                s->PlayShieldPlatform();
            else
                s->PlayJump();
        }
    }

    engine::SceneObject* trail = tail.Get();
    if (trail && trail->ActiveInHierarchy())
        trail->SetActive(false);

    engine::SceneObject& surface = other.Owner();
    const engine::SceneObject* decal = decalTemplate.Get();
    if (surface.layer == kDecalLayer && decal) {
        engine::SceneObject& splat =
            engine::Engine::Current().Instantiate(*decal, &surface.GetTransform());
        splat.GetTransform().SetPositionAndRotation(
            p, engine::rotation::AngleAxis(engine::Random::Range(0.0f, 360.0f), {0, 1, 0}));
    }
}

void Player::PullOut(engine::Collider& other) {
    MainCilinder* tower = MainCilinder::instance.Get();
    if (!tower)
        return;
    const glm::vec3 hero = GetTransform().Position();
    const glm::vec3 closest = other.ClosestPoint(hero);
    const float a = closest.x < hero.x ? kPullOutDegrees : -kPullOutDegrees;
    engine::Transform& t = tower->GetTransform();
    // The turn about the world vertical is the left factor: a world-space turn.
    const glm::quat target = engine::rotation::AngleAxis(a, {0, 1, 0}) * t.Rotation();
    engine::Tweens::Rotate(t, target, kPullOutSeconds);
}
