#pragma once
// Two platform templates that follow each other at a fixed turn.

#include <cstdint>

class PlatformSet {
public:
    // Index into GameConfig::platforms of the template that must have been chosen just before
    // for the set to compete.
    int32_t first = 0;
    // Index into GameConfig::platforms of the template the set places.
    int32_t second = 0;
    // Turn about the vertical given to the placed platform, degrees, measured from the
    // template's own orientation in the tower's frame (not from the preceding platform).
    float angle = 0.0f;
};
