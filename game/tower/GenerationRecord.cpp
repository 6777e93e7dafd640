#include "game/tower/GenerationRecord.h"

#include <cmath>
#include <utility>

void GenerationRecord::File(size_t index) {
    if (slots.size() <= index)
        slots.resize(index + 1);
    slots[index] = std::exchange(building, Slot{});
}

float GenerationRecord::NormalTurn(float degrees) {
    degrees = std::fmod(degrees, 360.0f);
    if (degrees < 0.0f)
        degrees += 360.0f;
    degrees = std::round(degrees * 1000.0f) / 1000.0f;
    // A full turn, or a negative zero, is no turn.
    return degrees >= 360.0f || degrees == 0.0f ? 0.0f : degrees;
}
