#pragma once
// The turning tower: the drag input turns this object's transform, and with it every platform
// and bonus under the `Level` on the same object. This file holds what the generation needs
// (the current instance); the drag input and the decorative spin join it later.

#include "engine/core/Component.h"

class MainCilinder : public engine::Component {
public:
    // The current tower rotation, set by the early set-up.
    static engine::Ref<MainCilinder> instance;

    void EarlySetUp() override;
};
