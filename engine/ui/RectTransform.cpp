#include "engine/ui/RectTransform.h"

#include "engine/core/ComponentCast.h"

namespace engine {

SceneObject& CreateUiObject(std::string name, Transform* parent, const RectLayout& layout) {
    SceneObject& o =
        SceneObject::Create(std::move(name), parent, std::make_unique<RectTransform>(layout));
    o.GetTransformAs<RectTransform>().SetAnchoredPosition(layout.anchoredPosition);
    return o;
}

RectTransform::RectTransform(const RectLayout& layout)
    : anchorMin(layout.anchorMin),
      anchorMax(layout.anchorMax),
      pivot(layout.pivot),
      sizeDelta(layout.sizeDelta),
      anchoredPosition(layout.anchoredPosition) {}

RectTransform::ParentFrame RectTransform::Frame() const {
    const RectTransform* p = ComponentCast<RectTransform>(Parent());
    return p ? ParentFrame{p->Size(), p->pivot} : ParentFrame{};
}

RectTransform::ParentFrame RectTransform::FrameForChildren(const ParentFrame& own) const {
    return {own.size * (anchorMax - anchorMin) + sizeDelta, pivot};
}

glm::vec2 RectTransform::Size() const {
    return FrameForChildren(Frame()).size;
}

glm::vec2 RectTransform::ReferencePoint(const ParentFrame& parent) const {
    glm::vec2 parentMin = -parent.pivot * parent.size;
    glm::vec2 anchorAtPivot = anchorMin + (anchorMax - anchorMin) * pivot;
    return parentMin + anchorAtPivot * parent.size;
}

void RectTransform::SyncFromLocal() const {
    if (needsApply)
        return;  // a copy's anchored position stands until it is placed
    if (glm::vec2(LocalPosition()) != laidOut)
        SyncFromLocal(Frame());
}

void RectTransform::SyncFromLocal(const ParentFrame& parent) const {
    if (needsApply)
        return;
    glm::vec2 local(LocalPosition());
    if (local != laidOut) {
        anchoredPosition = local - ReferencePoint(parent);
        laidOut = local;
    }
}

void RectTransform::Apply() {
    Apply(Frame());
}

void RectTransform::Apply(const ParentFrame& parent) {
    needsApply = false;
    glm::vec2 local = ReferencePoint(parent) + anchoredPosition;
    laidOut = local;
    if (local != glm::vec2(LocalPosition()))
        SetLocalPosition({local, LocalPosition().z});
}

glm::vec2 RectTransform::AnchoredPosition() const {
    SyncFromLocal();
    return anchoredPosition;
}

void RectTransform::SetAnchoredPosition(glm::vec2 v) {
    anchoredPosition = v;
    Apply();
}

// Each rect below `t` takes up its anchored position in the frame `t` gave its children before
// the change, then is placed in the frame it gives them now; parents go first, and placing a
// parent never moves its children's local positions, so one walk does both. A plain transform
// between rects places its children in nothing: they take a zero-sized frame, as Frame() gives
// them.
void RectTransform::RelayoutBelow(Transform& t, const ParentFrame& before,
                                  const ParentFrame& after) {
    for (Transform* c : t.Children()) {
        if (auto* r = ComponentCast<RectTransform>(c)) {
            r->SyncFromLocal(before);
            r->Apply(after);
            RelayoutBelow(*c, r->FrameForChildren(before), r->FrameForChildren(after));
        } else {
            RelayoutBelow(*c, ParentFrame{}, ParentFrame{});
        }
    }
}

template <typename Change>
void RectTransform::ChangeLayout(Change change) {
    // Every element below keeps its anchored position across the change. Each level hands its
    // rectangle down, so a parent's size is worked out once, not by each element below it.
    const ParentFrame parent = Frame();
    SyncFromLocal(parent);
    const ParentFrame before = FrameForChildren(parent);
    change();
    Apply(parent);
    RelayoutBelow(*this, before, FrameForChildren(parent));
}

void RectTransform::SetAnchorMin(glm::vec2 v) {
    ChangeLayout([&] { anchorMin = v; });
}
void RectTransform::SetAnchorMax(glm::vec2 v) {
    ChangeLayout([&] { anchorMax = v; });
}
void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    ChangeLayout([&] {
        anchorMin = min;
        anchorMax = max;
    });
}
void RectTransform::SetPivot(glm::vec2 v) {
    ChangeLayout([&] { pivot = v; });
}
void RectTransform::SetSizeDelta(glm::vec2 v) {
    if (v == sizeDelta)
        return;
    ChangeLayout([&] { sizeDelta = v; });
}
void RectTransform::SetSize(glm::vec2 size) {
    ChangeLayout([&] {
        anchorMax = anchorMin;
        sizeDelta = size;
    });
}
void RectTransform::SetLayout(const RectLayout& layout) {
    ChangeLayout([&] {
        anchorMin = layout.anchorMin;
        anchorMax = layout.anchorMax;
        pivot = layout.pivot;
        sizeDelta = layout.sizeDelta;
        anchoredPosition = layout.anchoredPosition;
    });
}

void RectTransform::RefreshLayout() {
    if (needsApply)
        Apply();
}

Rect RectTransform::LocalRect() const {
    glm::vec2 size = Size();
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void RectTransform::GetWorldCorners(glm::vec3 (&corners)[4]) const {
    Rect r = LocalRect();
    const glm::mat4& m = LocalToWorld();
    corners[0] = glm::vec3(m * glm::vec4(r.x, r.y, 0, 1));
    corners[1] = glm::vec3(m * glm::vec4(r.x, r.y + r.height, 0, 1));
    corners[2] = glm::vec3(m * glm::vec4(r.x + r.width, r.y + r.height, 0, 1));
    corners[3] = glm::vec3(m * glm::vec4(r.x + r.width, r.y, 0, 1));
}

bool RectTransform::ContainsScreenPoint(glm::vec2 point) const {
    // Into the element's plane: a flattened (zero-scale) element contains nothing.
    const glm::mat4& m = LocalToWorld();
    // The columns are the local x and y axes in world space; z is dropped, so the test runs in the
    // screen plane.
    glm::mat2 a{glm::vec2(m[0]), glm::vec2(m[1])};
    float det = a[0][0] * a[1][1] - a[1][0] * a[0][1];
    if (std::abs(det) < 1e-9f)
        return false;
    glm::vec2 local = glm::inverse(a) * (point - glm::vec2(m[3]));
    return LocalRect().Contains(local);
}

std::unique_ptr<Transform> RectTransform::CloneTransform() const {
    auto copy = std::make_unique<RectTransform>(*this);
    // The copy was made before this sync, so the anchored position is handed over again. Its
    // inherited laidOut is not consulted while needsApply is set, and Apply rewrites it.
    SyncFromLocal();
    copy->anchoredPosition = anchoredPosition;
    copy->needsApply = true;  // placed under its new parent on the next layout pass
    return copy;
}

}  // namespace engine
