#pragma once
// The failure screen's controller; its scene object is the failure screen, inactive at scene
// start and activated by the hero when it fails. Every frame it is active it shows `video`,
// the revive-by-video offer, so a revival is offered after every failure, without limit.
// Revive() asks for a rewarded video; when the native layer reports it watched, the hero is
// revived and this screen hidden. A video that is not completed changes nothing.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

class GameOverMenu : public engine::Component {
public:
    // The revive-by-video control of the failure screen (scene).
    engine::Ref<engine::SceneObject> video;

    void FrameUpdate() override;
    // Bound to the revive control: logs, then requests a rewarded video whose completion
    // revives the current hero and deactivates this screen.
    void Revive();
    void RemapReferences(const engine::CloneMap& map) override;
};
