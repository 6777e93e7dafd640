#pragma once
// On the splat decal template, on the same object as the decal's mesh renderer. While active it
// is a member of `decals`.

#include "engine/core/Component.h"
#include "game/data/DecalSet.h"

#include <memory>

class Decal : public engine::Component {
public:
    std::shared_ptr<DecalSet> decals;

    void OnEnable() override {
        if (decals)
            decals->Add(*this);
    }
    void OnDisable() override {
        if (decals)
            decals->Remove(*this);
    }
};
