#pragma once
// Sits on the element of a native-ad view and takes the pointer-down events on it, so they do
// not reach what lies below; it does nothing with them. The native layer handles the ad's own
// clicks.

#include "engine/core/Component.h"

#include <glm/glm.hpp>

class NativeAdClickHandler : public engine::Component {
public:
    // A pointer went down on the element (screen pixels, top-left origin). Nothing happens.
    void OnPointerDown(glm::vec2 /*screenPoint*/) {}
};
