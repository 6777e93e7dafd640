/*
 * Builds the scene's UI objects from a few rectangle shapes: a root canvas, then point-anchored
 * elements or parent-filling panels under it, with text added to an object that already exists.
 */
#include "game/scene/UiKit.h"

#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"

#include <utility>

namespace UiKit {

engine::Canvas& Canvas(const char* name, int sortingOrder) {
    engine::SceneObject& o = engine::CreateUiObject(name);
    auto& canvas = o.AddComponent<engine::Canvas>();
    canvas.sortingOrder = sortingOrder;
    canvas.Fit(engine::Screen::Width(), engine::Screen::Height());
    return canvas;
}

engine::SceneObject& Element(const char* name, engine::Transform& parent, glm::vec2 anchor,
                             glm::vec2 at, glm::vec2 size) {
    // Both anchors share one point, so sizeDelta is the full size and `at` an offset from that
    // point: anchor {0.5, 1} with y -46 lies 46 units below the parent's top edge.
    engine::RectLayout layout;
    layout.anchorMin = anchor;
    layout.anchorMax = anchor;
    layout.anchoredPosition = at;
    layout.sizeDelta = size;
    return engine::CreateUiObject(name, &parent, layout);
}

engine::SceneObject& Panel(const char* name, engine::Transform& parent) {
    engine::RectLayout layout;
    layout.anchorMin = {0.0f, 0.0f};
    layout.anchorMax = {1.0f, 1.0f};
    // With the anchors on opposite corners, sizeDelta is added to the parent's size, so zero
    // matches it exactly.
    layout.sizeDelta = {0.0f, 0.0f};
    return engine::CreateUiObject(name, &parent, layout);
}

engine::Text& Label(engine::SceneObject& o, std::string text, int fontSize, glm::vec4 color,
                    engine::TextAnchor alignment) {
    auto& label = o.AddComponent<engine::Text>(std::move(text), fontSize, color, alignment);
    // A string wider than its element runs past the edges instead of wrapping.
    label.horizontalOverflow = engine::TextOverflow::Overflow;
    return label;
}

}  // namespace UiKit
