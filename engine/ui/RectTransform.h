#pragma once
// The transform of a UI element: a rectangle placed in its parent's rectangle by anchors (a
// point or a stretch, as fractions of the parent), a pivot (fractions of its own size), an
// anchored position (the pivot's offset from the anchors' reference point, in UI units) and a
// size delta (its size beyond the anchors' span).
//
// Under a canvas the world space is screen pixels with the origin at the bottom-left corner,
// so an element's world position is where it is on screen, and moving it in world space (a
// tween along world y) moves it by pixels. The anchored position follows such moves; when the
// parent's rectangle changes (a window resize, a new parent size) the anchored position stays
// and the element moves with its anchors.

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiTypes.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace engine {

// The whole placement of a rectangle, for setting it in one step (builders). The defaults are
// those of a new RectTransform.
struct RectLayout {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};
};

class RectTransform : public Transform {
public:
    RectTransform() = default;
    // Not placed until its anchored position is set (CreateUiObject does it).
    explicit RectTransform(const RectLayout& layout);
    RectTransform(const RectTransform& other) = default;

    glm::vec2 AnchorMin() const { return anchorMin; }
    glm::vec2 AnchorMax() const { return anchorMax; }
    glm::vec2 Pivot() const { return pivot; }
    glm::vec2 AnchoredPosition() const;
    glm::vec2 SizeDelta() const { return sizeDelta; }
    void SetAnchorMin(glm::vec2 v);
    void SetAnchorMax(glm::vec2 v);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 v);
    void SetAnchoredPosition(glm::vec2 v);
    void SetSizeDelta(glm::vec2 v);
    // Anchors at one point: the size is the size delta.
    void SetSize(glm::vec2 size);
    // Every field at once: what the setters one after another give, laid out a single time.
    void SetLayout(const RectLayout& layout);

    // The rectangle's size in its own units (the parent's span of the anchors plus the delta).
    glm::vec2 Size() const;
    // The rectangle in local units, its pivot at the origin.
    Rect LocalRect() const;
    // Corners in world space (screen pixels under a canvas): bottom-left, top-left, top-right,
    // bottom-right.
    void GetWorldCorners(glm::vec3 (&corners)[4]) const;
    // Whether a screen point (pixels, bottom-left origin) lies inside, turns and scales included.
    bool ContainsScreenPoint(glm::vec2 point) const;

    // Re-applies the layout when a copy has not been placed since it was made.
    void RefreshLayout();

    std::unique_ptr<Transform> CloneTransform() const override;

private:
    // The rectangle of the parent an element is placed in: its size and pivot (a zero size
    // and a centred pivot when the parent is not a rect).
    struct ParentFrame {
        glm::vec2 size{0.0f};
        glm::vec2 pivot{0.5f};
    };
    ParentFrame Frame() const;
    ParentFrame FrameForChildren(const ParentFrame& own) const;
    // The anchors' reference point in the parent's local units.
    glm::vec2 ReferencePoint(const ParentFrame& parent) const;
    // Takes up a position written through the plain transform API.
    void SyncFromLocal() const;
    void SyncFromLocal(const ParentFrame& parent) const;
    void Apply();
    void Apply(const ParentFrame& parent);
    static void RelayoutBelow(Transform& t, const ParentFrame& before, const ParentFrame& after);
    template <typename Change>
    void ChangeLayout(Change change);

    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 sizeDelta{100.0f};
    mutable glm::vec2 anchoredPosition{0.0f};
    mutable glm::vec2 laidOut{0.0f};  // the local x, y this element last wrote
    bool needsApply = false;          // a copy not yet placed under its parent
};

// A new scene object with a RectTransform, under `parent` (a canvas or another element),
// placed by `layout`.
SceneObject& CreateUiObject(std::string name, Transform* parent = nullptr,
                            const RectLayout& layout = {});

}  // namespace engine
