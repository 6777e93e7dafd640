/*
 * Shows and pulses a hint and a beam of light while the cage is all that remains of a level. Each
 * frame the cue is decided afresh from the current hero and tower, both objects are switched to
 * match, and one shared clock then drives their scales. The beam is looked up inside the end
 * platform's cage when first needed and remembered through a handle.
 */
#include "game/tower/CageCue.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/data/Markers.h"
#include "game/hero/Player.h"
#include "game/tower/Level.h"

#include <cmath>
#include <numbers>

namespace {

// Pulse depths: the hint grows by up to this share, the beam widens by up to this share.
constexpr float kHintPulse = 0.08f;
constexpr float kBeamPulse = 0.2f;

// Calls SetActive only on a real change, since this runs every frame; null is accepted.
void Show(engine::SceneObject* o, bool on) {
    if (o && o->ActiveSelf() != on)
        o->SetActive(on);
}

}  // namespace

bool CageCue::Due() {
    const Player* hero = Player::instance.Get();
    const Level* level = Level::instance.Get();
    if (!hero || !level || hero->isIntro || hero->finish || !hero->Enabled())
        return false;
    // Every platform passed: the next one to go would be the end platform, the cage's.
    return Level::IsCageLevel(hero->level) && level->targetPlatform >= level->last;
}

// The handle is tried first. When it is empty, the search runs from the end platform down to the
// cage's named child, and a failed search is repeated on the next frame that is due.
engine::SceneObject* CageCue::Beacon() {
    if (engine::SceneObject* found = beacon.Get())
        return found;
    const Level* level = Level::instance.Get();
    // The sign is checked before the cast, as a negative slot would turn into a huge index.
    if (!level || level->last < 0 || static_cast<size_t>(level->last) >= level->platfroms.size())
        return nullptr;
    const engine::SceneObject* end = level->platfroms[static_cast<size_t>(level->last)].Get();
    const Cage* cage = end ? end->GetComponentInChildren<Cage>(true) : nullptr;
    if (!cage)
        return nullptr;
    if (engine::Transform* t = cage->GetTransform().Find(beaconName))
        beacon = &t->Owner();
    return beacon.Get();
}

void CageCue::FrameUpdate() {
    const bool due = Due();
    Show(hint.Get(), due);
    // Before the cue is first due no search is made. Afterwards a beam already found is still
    // fetched, so that it can be switched off.
    engine::SceneObject* beam = due || beacon.Get() ? Beacon() : nullptr;
    Show(beam, due);
    if (!due) {
        // Restarting the clock makes the next showing begin at the middle of a pulse.
        age = 0.0f;
        return;
    }
    age += engine::Time::DeltaTime();
    // The wave runs between 0 and 1. At 1.2 pulses per second it first peaks after about 0.21 s,
    // with the hint at 1.08 and the beam at 1.2.
    const float wave =
        0.5f + 0.5f * std::sin(2.0f * std::numbers::pi_v<float> * pulsesPerSecond * age);
    if (engine::SceneObject* h = hint.Get())
        h->GetTransform().SetLocalScale(glm::vec3(1.0f + kHintPulse * wave));
    if (beam) {
        // Only x and z widen, so the beam keeps its height. The scale is set outright, replacing
        // whatever the object had.
        const float across = 1.0f + kBeamPulse * wave;
        beam->GetTransform().SetLocalScale({across, 1.0f, across});
    }
}

void CageCue::RemapReferences(const engine::CloneMap& map) {
    map.Remap(hint);
    map.Remap(beacon);
}
