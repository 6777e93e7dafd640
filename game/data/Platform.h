#pragma once
// On the root of every platform template: where units may stand and which units were placed.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

#include <vector>

class Unit;

class Platform : public engine::Component {
public:
    Platform() = default;
    // A copy keeps the configured locations and starts with no units of its own.
    Platform(const Platform& other) : Component(other), unitLocations(other.unitLocations) {}

    // Transforms in this platform's hierarchy where a unit may stand; each carries a Location.
    std::vector<engine::Ref<engine::Transform>> unitLocations;
    // The units placed on this platform by the generation; read when the platform is destroyed.
    std::vector<engine::Ref<Unit>> units;

    void RemapReferences(const engine::CloneMap& map) override;
};
