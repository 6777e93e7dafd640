#pragma once
// On the root of the caged-character template.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

class CageUnit : public engine::Component {
public:
    // The speech bubble beside the character; the tower shows it only during the introduction.
    engine::Ref<engine::SceneObject> bubble;

    void RemapReferences(const engine::CloneMap& map) override { map.Remap(bubble); }
};
