#pragma once
// The tower's geometry: the numbers the generation, the hero, the scene builders, the content
// checks and the dumps must agree on. Header only and free of dependencies, so the content
// library may include it without depending on the tower's code.
//
// The tower axis is the world y axis. Slot i has its origin, the top face of its platform, at
// height kFirstSlotHeight - kSlotSpacing * i. Lengths are world units, angles degrees.

#include <cstdint>

namespace TowerGeometry {

// Height of slot 0's origin.
inline constexpr float kFirstSlotHeight = 0.1f;
// Vertical distance between two slots (Level::spaceHeight starts from it).
inline constexpr float kSlotSpacing = 2.4f;
// Slots generated at the start of a level (0 to 32); the last one holds the end platform.
inline constexpr int32_t kSlotCount = 33;
inline constexpr int32_t kLastSlot = kSlotCount - 1;
// Height of one wall segment, the distance between two walls (four slots), and how many the
// start of a level puts up.
inline constexpr float kWallSpacing = 9.6f;
inline constexpr int32_t kWallCount = 11;

// A platform ring is made of this many pieces (segments) of kSegmentDegrees each.
inline constexpr int32_t kSegmentCount = 24;
inline constexpr float kSegmentDegrees = 15.0f;
// A generated platform is turned by a whole number of steps in [0, kTurnSteps), each
// 360 / kTurnSteps = 30 degrees.
inline constexpr int32_t kTurnSteps = 12;

// Bonuses sit on this circle about the axis, kBonusHeight above their platform's origin.
inline constexpr float kBonusRadius = 1.5f;
inline constexpr float kBonusHeight = 0.8f;

// The hero never leaves x = 0, z = kHeroZ (on the bonus circle, between the axis and the
// camera); it starts standing on slot 0.
inline constexpr float kHeroZ = -1.5f;
inline constexpr float kHeroStartY = kFirstSlotHeight;

// The hero has passed a platform once it is this far below the platform's slot.
inline constexpr float kPassMargin = 0.5f;

}  // namespace TowerGeometry
