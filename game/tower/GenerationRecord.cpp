/*
 * Files the latest platform build under its slot and brings turns into one comparable form.
 */
#include "game/tower/GenerationRecord.h"

#include <cmath>
#include <utility>

void GenerationRecord::File(size_t index, const engine::SceneObject* platform) {
    if (slots.size() <= index)
        slots.resize(index + 1);
    // The build is taken out whether or not it matches, so a stale one cannot be filed under a
    // later slot.
    Slot built = std::exchange(building, Slot{});
    slots[index] = platform && built.platform.Get() == platform ? std::move(built) : Slot{};
}

float GenerationRecord::NormalTurn(float degrees) {
    degrees = std::fmod(degrees, 360.0f);
    if (degrees < 0.0f)
        degrees += 360.0f;
    // Rounding can reach 360 again: 359.9998 becomes 360 and is returned as 0, while -30 has
    // already become 330.
    degrees = std::round(degrees * 1000.0f) / 1000.0f;
    // A full turn, or a negative zero, is no turn.
    return degrees >= 360.0f || degrees == 0.0f ? 0.0f : degrees;
}
