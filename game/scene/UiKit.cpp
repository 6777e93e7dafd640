/*
 * Creates UI objects under a given parent and sets their anchors, the one real difference between
 * the two kinds of rect: Element has a fixed size, Panel follows its parent's size.
 */
#include "game/scene/UiKit.h"

#include "engine/ui/RectTransform.h"

#include <utility>

namespace UiKit {

engine::SceneObject& Element(const char* name, engine::Transform& parent, glm::vec2 anchor,
                             glm::vec2 at, glm::vec2 size) {
    engine::SceneObject& o = engine::CreateUiObject(name, &parent);
    auto& r = o.GetTransformAs<engine::RectTransform>();
    // Both anchors meet in one point, so the size delta is the element's full size, whatever the
    // parent measures.
    r.SetAnchors(anchor, anchor);
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(at);
    return o;
}

engine::SceneObject& Panel(const char* name, engine::Transform& parent) {
    engine::SceneObject& o = engine::CreateUiObject(name, &parent);
    auto& r = o.GetTransformAs<engine::RectTransform>();
    // Anchors on opposite corners make the size delta an addition to the parent's size; zero means
    // an exact fit.
    r.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    r.SetSizeDelta({0.0f, 0.0f});
    return o;
}

engine::Text& Label(engine::SceneObject& o, std::string text, int fontSize, glm::vec4 color,
                    engine::TextAnchor alignment) {
    auto& label = o.AddComponent<engine::Text>(std::move(text), fontSize, color, alignment);
    label.horizontalOverflow = engine::TextOverflow::Overflow;
    return label;
}

}  // namespace UiKit
