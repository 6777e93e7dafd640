#pragma once
// The root of a screen-space UI: it covers the screen, and its UI units are scaled so the
// reference resolution (360 × 640 by default) fits the screen, blending between matching the
// width and the height (0 = width, 1 = height, 0.5 = the geometric mean). Its object must have
// a RectTransform (CreateUiObject); everything drawn is in its hierarchy.

#include "engine/core/Component.h"
#include "engine/render/RenderScene.h"

#include <glm/glm.hpp>

namespace engine {

class RectTransform;

class Canvas : public Component {
public:
    glm::vec2 referenceResolution{360.0f, 640.0f};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;  // canvases draw in increasing order, the later on top

    // Pixels per UI unit, and the canvas size in UI units, for the current screen.
    float ScaleFactor() const { return scale; }
    glm::vec2 Size() const;
    RectTransform* GetRectTransform() const;

    // Fits the canvas to a screen of `width` × `height` pixels (the UI system calls this at
    // every input step; it does nothing when the size is unchanged).
    void Fit(int width, int height);
    static float ScaleFor(glm::vec2 screen, glm::vec2 reference, float match);

    void EarlySetUp() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    RenderSlot slot;
    float scale = 1.0f;
    int fittedWidth = 0;
    int fittedHeight = 0;
    float fittedMatch = -1;
    glm::vec2 fittedReference{0.0f};
};

}  // namespace engine
