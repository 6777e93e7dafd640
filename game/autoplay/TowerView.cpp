#include "game/autoplay/TowerView.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/data/Bonus.h"
#include "game/data/Markers.h"
#include "game/data/Trap.h"
#include "game/data/Unit.h"
#include "game/hero/Player.h"
#include "game/tower/Level.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <numbers>

namespace autoplay {
namespace {

constexpr float kDegreesPerRadian = 180.0f / std::numbers::pi_v<float>;
// The hero stands at this world angle about the tower axis (x = 0, z = -1.5).
constexpr float kHeroWorldAngle = 180.0f;
// Below its top a platform is still being passed while the hero's sphere (0.5 high) can touch
// its 0.4 thick pieces; world units.
constexpr float kPassingDepth = 0.9f;
// Units and fireballs that can reach a hero landing on a platform: this far above its top and
// below it, world units.
constexpr float kDangerAbove = 1.6f;
constexpr float kDangerBelow = 0.6f;
// How far along its way a walking unit or a fireball is reckoned to be dangerous: half a second
// of its 40 degrees per second, degrees.
constexpr float kWalkLookAheadDegrees = 20.0f;
// Bonuses float this far above their platform's top (0.8), and count for it up to here.
constexpr float kBonusAbove = 1.6f;
// What a bonus on the way is worth against a longer turn, degrees of turn.
constexpr float kBonusWorthDegrees = 30.0f;
// Spikes stand up from their piece, and a landing meets the top of a trap earlier: the height the
// landing time is reckoned to, above the platform's top, world units.
constexpr float kLandingAllowance = 0.15f;

// Angle about the axis of a direction given in the tower's frame, degrees in [0, 360).
float AngleOf(const glm::vec3& direction) {
    return Wrap360(std::atan2(direction.x, direction.z) * kDegreesPerRadian);
}

int SegmentAt(float angle) {
    const int k = static_cast<int>(std::floor(Wrap360(angle) / PlatformView::kSegmentDegrees));
    return k % PlatformView::kSegments;
}

bool Near(float a, float b, float halfArc) {
    return std::fabs(Wrap180(a - b)) <= halfArc;
}

// The kind of one piece, or nothing for a child that is no piece (a gap's placeholder, a unit
// location, a unit, the cage).
bool PieceKind(const engine::SceneObject& piece, SegmentKind& kind) {
    const engine::Collider* collider = piece.GetComponent<engine::Collider>();
    if (!collider || !collider->Enabled() || piece.GetComponent<Unit>())
        return false;
    if (piece.GetComponent<End>())
        kind = SegmentKind::End;
    else if (piece.GetComponent<Trap>())
        kind = SegmentKind::Trap;
    else
        kind = SegmentKind::Plain;
    return true;
}

void AddDanger(PlatformView& view, float angle) {
    if (view.dangerCount < PlatformView::kMaxDangers)
        view.dangers[static_cast<size_t>(view.dangerCount++)] = angle;
}

void ReadPlatform(PlatformView& view, const engine::SceneObject& platform,
                  const glm::quat& toTower) {
    view.segments.fill(SegmentKind::Gap);
    for (const engine::Transform* child : platform.GetTransform().Children()) {
        const engine::SceneObject& piece = child->Owner();
        if (!piece.ActiveSelf())
            continue;  // a hidden piece is a gap
        if (piece.GetComponent<Cage>() || piece.GetComponentInChildren<Cage>()) {
            // The cage's bars stand on its own -z side, at the hero's radius.
            const glm::vec3 side = toTower * (child->Rotation() * glm::vec3(0.0f, 0.0f, -1.0f));
            view.hasCage = true;
            view.cageAngle = AngleOf(side);
            continue;
        }
        SegmentKind kind = SegmentKind::Plain;
        if (!PieceKind(piece, kind))
            continue;
        if (kind == SegmentKind::End) {
            // The end platform is one whole ring.
            for (SegmentKind& s : view.segments)
                if (s != SegmentKind::Trap)
                    s = SegmentKind::End;
            continue;
        }
        // A piece is authored centred on its own -x axis.
        const glm::vec3 centre = toTower * (child->Rotation() * glm::vec3(-1.0f, 0.0f, 0.0f));
        view.segments[static_cast<size_t>(SegmentAt(AngleOf(centre)))] = kind;
    }
}

void ReadDangers(PlatformView& view, const Level& level, const glm::quat& toTower) {
    if (!level.units)
        return;
    for (const engine::Ref<Unit>& ref : level.units->items) {
        const Unit* unit = ref.Get();
        if (!unit || unit->isDestroyd)
            continue;
        const glm::vec3 p = unit->GetTransform().Position();
        if (p.y > view.platformTop + kDangerAbove || p.y < view.platformTop - kDangerBelow)
            continue;
        const float angle = AngleOf(toTower * glm::vec3(p.x, 0.0f, p.z));
        AddDanger(view, angle);
        // A walker or a fireball is seen moving: where it will be a moment later is no place to
        // land either.
        if (!unit->isMage && unit->canMove) {
            const float ahead = std::min(unit->distance, kWalkLookAheadDegrees);
            AddDanger(view, angle + static_cast<float>(unit->direction) * ahead);
        }
    }
}

// The bonuses over the platform: the tower's own children (they turn with it), up to kBonusAbove
// over its top.
void ReadBonuses(PlatformView& view, const Level& level, const glm::quat& toTower) {
    for (const engine::Transform* child : level.GetTransform().Children()) {
        const engine::SceneObject& o = child->Owner();
        if (!o.ActiveSelf() || !o.GetComponent<Bonus>())
            continue;
        const glm::vec3 p = child->Position();
        if (p.y < view.platformTop || p.y > view.platformTop + kBonusAbove)
            continue;
        if (view.bonusCount < PlatformView::kMaxBonuses)
            view.bonuses[static_cast<size_t>(view.bonusCount++)] =
                AngleOf(toTower * glm::vec3(p.x, 0.0f, p.z));
    }
}

bool PicksUpBonus(const PlatformView& view, float angle) {
    for (int i = 0; i < view.bonusCount; ++i)
        if (Near(angle, view.bonuses[static_cast<size_t>(i)], kHeroHalfArc))
            return true;
    return false;
}

}  // namespace

float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f)
        d += 360.0f;
    return d >= 360.0f ? 0.0f : d;
}

float Wrap180(float degrees) {
    float d = Wrap360(degrees);
    return d > 180.0f ? d - 360.0f : d;
}

float TowerYaw(const Level& level) {
    const glm::vec3 forward = level.GetTransform().Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    return Wrap180(std::atan2(forward.x, forward.z) * kDegreesPerRadian);
}

float SecondsToReach(const HeroMotion& hero, float top) {
    const float drop = hero.height - top;
    if (drop <= 0.0f)
        return 0.0f;
    const float g = std::max(hero.gravity, 0.01f);
    const float v = std::min(hero.speed, hero.maxSpeed);
    // Accelerating until the speed limit, then at the limit.
    const float toLimit = std::max((hero.maxSpeed - v) / g, 0.0f);
    const float fallToLimit = v * toLimit + 0.5f * g * toLimit * toLimit;
    if (drop >= fallToLimit && hero.maxSpeed > 0.0f)
        return toLimit + (drop - fallToLimit) / hero.maxSpeed;
    // drop = v t + g t^2 / 2, the positive root.
    return (-v + std::sqrt(v * v + 2.0f * g * drop)) / g;
}

Landing LandingAt(const PlatformView& view, const HeroMotion& hero, float angle) {
    if (view.hasCage && Near(angle, view.cageAngle, kCageHalfArc))
        return Landing::Complete;
    bool allGap = true;
    bool trap = false;
    bool end = false;
    const int first = SegmentAt(angle - kHeroHalfArc);
    const int last = SegmentAt(angle + kHeroHalfArc);
    for (int k = first;; k = (k + 1) % PlatformView::kSegments) {
        const SegmentKind s = view.segments[static_cast<size_t>(k)];
        allGap = allGap && s == SegmentKind::Gap;
        trap = trap || s == SegmentKind::Trap;
        end = end || s == SegmentKind::End;
        if (k == last)
            break;
    }
    if (allGap)
        return Landing::FallThrough;
    for (int i = 0; i < view.dangerCount; ++i) {
        if (Near(angle, view.dangers[static_cast<size_t>(i)], kDangerHalfArc)) {
            trap = true;
            break;
        }
    }
    // A charged chain smashes traps and units alike.
    if (trap && !hero.chargedChain)
        return hero.armored ? Landing::LoseShield : Landing::Die;
    if (end && !view.hasCage)
        return Landing::Complete;
    return Landing::Bounce;
}

namespace {

float TurnOnto(const PlatformView& view, const PlatformView* after, const HeroMotion& hero,
               float yaw, float degreesPerSecond) {
    const float under = Wrap360(kHeroWorldAngle - yaw);
    const float seconds = SecondsToReach(hero, view.platformTop + kLandingAllowance);
    const float reach = degreesPerSecond * seconds;

    // Candidate aims: where the hero is, every segment centre and edge, and the cage. The turn
    // to one is the shortest way round; the landing is judged where the hand can get by then.
    float bestTurn = 0.0f;
    float bestCost = 1e9f;
    auto consider = [&](float target) {
        const float wanted = Wrap180(under - target);  // tower angle under = 180 - yaw
        const float done = std::clamp(wanted, -reach, reach);
        const float at = under - done;
        const Landing landing = LandingAt(view, hero, at);
        // Outcome first; among equals the shorter turn, which leaves more time to correct.
        float cost = static_cast<float>(landing) * 1000.0f + std::fabs(wanted);
        // Falling through onto a trap leaves little time to turn away from it.
        if (landing == Landing::FallThrough && after && after->hasPlatform &&
            LandingAt(*after, hero, at) >= Landing::LoseShield)
            cost += 400.0f;
        if (landing <= Landing::Bounce && PicksUpBonus(view, at))
            cost -= kBonusWorthDegrees;
        if (cost < bestCost) {
            bestCost = cost;
            bestTurn = wanted;
        }
    };
    consider(under);
    for (int k = 0; k < PlatformView::kSegments; ++k) {
        consider((static_cast<float>(k) + 0.5f) * PlatformView::kSegmentDegrees);
        consider(static_cast<float>(k) * PlatformView::kSegmentDegrees);
    }
    if (view.hasCage)
        consider(view.cageAngle);
    return bestTurn;
}

}  // namespace

float ChooseTurn(const TowerView& view, const HeroMotion& hero, float yaw, float degreesPerSecond) {
    const PlatformView& below = view.below;
    if (!below.hasPlatform)
        return 0.0f;
    if (hero.height >= below.platformTop)
        return TurnOnto(below, &view.after, hero, yaw, degreesPerSecond);
    // Inside the gap of the platform being passed: any turn would sweep a piece into the hero.
    if (hero.height > below.platformTop - kPassingDepth || !view.after.hasPlatform)
        return 0.0f;
    return TurnOnto(view.after, nullptr, hero, yaw, degreesPerSecond);
}

TowerView LookBelow(const Level& level, const Player& hero) {
    TowerView view;
    const float feet = hero.GetTransform().Position().y;
    const glm::quat toTower = glm::inverse(level.GetTransform().Rotation());
    const size_t first = static_cast<size_t>(std::max(level.targetPlatform, 0));
    PlatformView* filling = &view.below;
    for (size_t i = first; i < level.platfroms.size(); ++i) {
        const engine::SceneObject* platform = level.platfroms[i].Get();
        if (!platform || !platform->ActiveInHierarchy())
            continue;
        const float top = platform->GetTransform().Position().y;
        if (feet < top - kPassingDepth)
            continue;  // already below it
        filling->hasPlatform = true;
        filling->slot = static_cast<int32_t>(i);
        filling->platformTop = top;
        ReadPlatform(*filling, *platform, toTower);
        ReadDangers(*filling, level, toTower);
        ReadBonuses(*filling, level, toTower);
        if (filling == &view.after)
            break;
        filling = &view.after;
    }
    return view;
}

}  // namespace autoplay
