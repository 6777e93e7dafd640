#pragma once
// On the camera: keeps the background music where the camera is, every frame, so the music is
// heard from the camera's place after each of its moves.

#include "engine/core/Component.h"

class PlayerCamera : public engine::Component {
public:
    void FrameUpdate() override;
};
