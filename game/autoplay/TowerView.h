#pragma once
// What the autoplay player sees below the hero, and the choice it makes from it.
//
// A view is taken in the tower's own frame: angles in degrees about the tower axis, 0 along the
// tower's +z, growing towards its +x (the engine's positive yaw). Pieces, units and the cage turn
// with the tower, so a view taken a moment ago (the player's reaction delay) still lines up with
// the tower after the hand has turned it since. The hero stands at world angle 180 (x = 0,
// z = -1.5): with the tower turned by `yaw`, the tower angle under the hero is 180 - yaw.
//
// ChooseTurn is the whole decision and is free of the scene, so the benchmark and the tests run
// it on hand-made views.

#include <array>
#include <cstdint>

class Level;
class Player;

namespace autoplay {

enum class SegmentKind : uint8_t { Gap, Plain, Trap, End };

// One platform as the player sees it.
struct PlatformView {
    static constexpr int kSegments = 24;
    static constexpr float kSegmentDegrees = 15.0f;
    static constexpr int kMaxDangers = 16;
    static constexpr int kMaxBonuses = 8;

    // There is such a platform; nothing else is meaningful without one.
    bool hasPlatform = false;
    // Its slot and the height of its top face, world units.
    int32_t slot = -1;
    float platformTop = 0.0f;
    // Segment k covers tower angles [15 k, 15 k + 15).
    std::array<SegmentKind, kSegments> segments{};
    // Tower angles of the units and fireballs standing on or flying over it.
    std::array<float, kMaxDangers> dangers{};
    int32_t dangerCount = 0;
    // Tower angles of the bonuses floating over it (on the hero's circle, picked up in passing).
    std::array<float, kMaxBonuses> bonuses{};
    int32_t bonusCount = 0;
    // The cage of a cage level's end platform: the one place that completes the level.
    bool hasCage = false;
    float cageAngle = 0.0f;
};

// What the camera shows below the hero: the platform it falls towards, and the one under that
// (a person plans the next gap while falling through this one).
struct TowerView {
    PlatformView below;
    PlatformView after;
};

// The hero's motion as the player reads it: height of its feet, vertical speed (positive
// downwards) and the rules of its fall, plus what makes a trap harmless this time.
struct HeroMotion {
    float height = 0.0f;
    float speed = 0.0f;
    float gravity = 9.8f;
    float maxSpeed = 15.0f;
    // Three platforms passed in a row: the next landing smashes whatever it meets.
    bool chargedChain = false;
    bool armored = false;
};

// What landing at one angle leads to, best first.
enum class Landing : uint8_t { Complete, FallThrough, Bounce, LoseShield, Die };

// Half the arc the hero's sphere covers on its circle, degrees (radius 0.25 at 1.5), with a
// margin for the time between two frames.
inline constexpr float kHeroHalfArc = 12.0f;
// Half the arc a unit or fireball denies, degrees, the hero's own arc included.
inline constexpr float kDangerHalfArc = 24.0f;
// Half the arc of the cage a landing must hit, degrees.
inline constexpr float kCageHalfArc = 8.0f;

// Seconds until the hero's feet reach `top` from its motion (0 when already there).
float SecondsToReach(const HeroMotion& hero, float top);

// What the hero meets landing on `platform` with tower angle `angle` under it.
Landing LandingAt(const PlatformView& platform, const HeroMotion& hero, float angle);

// The turn of the tower (degrees, the sign of the engine's yaw) the player wants now: towards
// the best landing it can reach before the hero gets there, turning at most
// `degreesPerSecond`; among gaps, one above a safe place on the platform after; among equal
// landings, one that picks up a bonus on the way. The tower is
// turned by `yaw` degrees. The view may be older than the hero's motion: once the hero has
// fallen through the platform below, it aims on the platform after. 0 when there is nothing to
// aim at, and while the hero is inside a gap (a turn would sweep a piece into it).
float ChooseTurn(const TowerView& view, const HeroMotion& hero, float yaw, float degreesPerSecond);

// Builds the view of the platform the hero falls towards, from the tower as it stands. A hero
// inside a platform's gap (below its top, above its bottom) is still passing it: that platform
// is the view.
TowerView LookBelow(const Level& level, const Player& hero);

// The tower's turn about the vertical, degrees in (-180, 180].
float TowerYaw(const Level& level);

// `degrees` brought into [0, 360).
float Wrap360(float degrees);
// `degrees` brought into (-180, 180].
float Wrap180(float degrees);

}  // namespace autoplay
