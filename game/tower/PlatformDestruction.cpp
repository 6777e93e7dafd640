// Platform destruction: the platform of slot `targetPlatform` is taken apart, one per pass-through
// and one per smash. The bookkeeping (progress, combo, score or countdown) runs first; then every
// visible piece comes loose with its own rigid body, flies off sideways while tumbling and
// shrinks to nothing in 2 s.

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/data/Decal.h"
#include "game/data/Markers.h"
#include "game/data/Platform.h"
#include "game/data/Saturating.h"
#include "game/data/Unit.h"
#include "game/hero/Player.h"
#include "game/tower/Level.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

// The combo length at which the hero's trail shows.
constexpr int32_t kTailCombo = 3;
// A piece turns about this point of its own frame: the middle of a platform piece, whose frame
// has the tower axis at its origin.
constexpr glm::vec3 kPieceCentreOfMass{-1.5f, 0.0f, 0.0f};
// A piece leaves along its inward axis reversed at 5 +- 1 world units per second and sinks at 1.
constexpr float kSidewaysSpeed = 5.0f;
constexpr float kSidewaysSpread = 1.0f;
constexpr glm::vec3 kSink{0.0f, 1.0f, 0.0f};
// Tumbling about each world axis: up to this many radians per second either way.
constexpr float kTumble = 3.0f;
// Seconds for a piece to shrink to nothing; then it is destroyed.
constexpr double kShrinkSeconds = 2.0;

}  // namespace

void Level::KillPlatform(bool row, bool speed) {
    // The text counts the platforms destroyed before this one; it is rewritten on every call.
    ShowProgressText();
    // The end platform is never destroyed.
    if (targetPlatform >= last)
        return;
    engine::SceneObject* platform = static_cast<size_t>(targetPlatform) < platfroms.size()
                                        ? platfroms[static_cast<size_t>(targetPlatform)].Get()
                                        : nullptr;
    targetPlatform += 1;

    if (SoundManager* sounds = SoundManager::instance.Get())
        sounds->PlayPlatform(row ? 1 : 0);

    Player* hero = Player::instance.Get();
    if (hero) {
        hero->platformsInRow += 1;
        if (hero->platformsInRow == kTailCombo) {
            if (engine::SceneObject* tail = hero->tail.Get())
                tail->SetActive(true);
        }
    }

    const Platform* layout = platform ? platform->GetComponent<Platform>() : nullptr;
    if (layout) {
        // A unit's turn-around is cut short without completing, so it never walks again.
        for (const engine::Ref<Unit>& ref : layout->units) {
            if (Unit* unit = ref.Get()) {
                engine::Tweens::Kill(unit->GetTransform());
                unit->isDestroyd = true;
            }
        }
    }

    if (hero) {
        if (IsBonusLevel())
            hero->NotifyPlatformKill();
        else
            hero->AddScore(
                saturating::Multiply(hero->platformsInRow, saturating::Add(hero->level, 1)));
    }

    SetFillWidth(static_cast<float>(targetPlatform * static_cast<int32_t>(fillWidth) / last));

    if (platform) {
        // Nothing may touch the platform any more, the flying pieces included.
        colliders.clear();
        platform->GetComponentsInChildren<engine::Collider>(colliders);
        for (engine::Collider* collider : colliders) {
            if (collider->Enabled())
                collider->SetEnabled(false);
        }
        colliders.clear();

        // The pieces: every renderer drawn now, in hierarchy order, but never a splat.
        pieces.clear();
        platform->GetComponentsInChildren<engine::MeshRenderer>(pieces);
        std::shared_ptr<engine::Material> look;
        const engine::SceneObject* particles = nullptr;
        if (speed) {
            look = speedMaterial;
            particles = speedParticles.Get();
        } else if (row) {
            look = rowMaterial;
            particles = rowParticles.Get();
        }
        for (engine::MeshRenderer* piece : pieces) {
            if (piece->Enabled() && !piece->Owner().GetComponent<Decal>())
                TakeApart(*piece, row || speed, look, particles);
        }
        pieces.clear();
    }

    if (IsBonusLevel())
        GrowBonusPlatform();
}

void Level::ShowProgressText() {
    // A smash on the end platform calls this with every platform already counted: the share
    // stops at 100 rather than read 103 %.
    if (engine::Text* label = percentLabel.Get())
        label->text =
            fmt::format("{}% 完成率", std::min(targetPlatform, last - 1) * 100 / (last - 1));
}

void Level::SetFillWidth(float width) {
    engine::RectTransform* bar = fill.Get();
    if (!bar)
        return;
    // The width is the anchors' span plus the size delta; only the delta's x changes.
    const glm::vec2 delta = bar->SizeDelta();
    const float span = bar->Size().x - delta.x;
    bar->SetSizeDelta({width - span, delta.y});
}

void Level::TakeApart(engine::MeshRenderer& piece, bool fiery,
                      const std::shared_ptr<engine::Material>& look,
                      const engine::SceneObject* particles) {
    engine::SceneObject& object = piece.Owner();
    engine::Transform& t = object.GetTransform();
    t.SetParent(nullptr, true);
    if (auto* animator = object.GetComponent<engine::Animator>())
        animator->SetEnabled(false);

    auto& body = object.AddComponent<engine::Rigidbody>();
    body.centerOfMass = kPieceCentreOfMass;
    body.useGravity = false;
    const float u = engine::Random::Range(-kSidewaysSpread, kSidewaysSpread);
    body.velocity = -t.Right() * (kSidewaysSpeed + u) - kSink;
    const float a = engine::Random::Range(-kTumble, kTumble);
    const float b = engine::Random::Range(-kTumble, kTumble);
    const float c = engine::Random::Range(-kTumble, kTumble);
    body.angularVelocity = {a, b, c};

    if (fiery && object.GetComponent<Fireable>()) {
        if (look)
            piece.sharedMaterial = look;
        if (particles) {
            engine::SceneObject& flames = engine::Engine::Current().Instantiate(*particles, &t);
            for (engine::ParticleSystem* system :
                 flames.GetComponentsInChildren<engine::ParticleSystem>()) {
                system->EmitFrom(piece);
            }
        }
    }

    engine::Ref<engine::SceneObject> ref(&object);
    engine::Tweens::Scale(t, glm::vec3(0.0f), kShrinkSeconds).OnComplete([ref] {
        if (engine::SceneObject* o = ref.Get())
            engine::Destroy(*o);
    });
}

void Level::GrowBonusPlatform() {
    current += 1;
    last += 1;
    engine::SceneObject* built = GetNextPlatform();
    StorePlatform(platfroms.size(), built);
    if (current % 3 == 0)
        SpawWall(current / 3);
}
