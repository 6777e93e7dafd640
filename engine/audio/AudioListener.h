#pragma once
// The ears of the scene, usually on the camera: spatial sources are panned and attenuated by
// their position relative to this object's transform (its right axis is the right ear). With
// several enabled, the most recently enabled one hears; with none, spatial sources play
// unpanned at their own volume.

#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
