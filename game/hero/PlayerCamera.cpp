/*
 * Copies this object's position to the current music object, if there is one.
 */
#include "game/hero/PlayerCamera.h"

#include "engine/core/SceneObject.h"
#include "game/audio/Music.h"

void PlayerCamera::FrameUpdate() {
    if (Music* music = Music::instance.Get())
        music->GetTransform().SetPosition(GetTransform().Position());
}
