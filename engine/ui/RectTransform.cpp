#include "engine/ui/RectTransform.h"

#include "engine/core/ComponentCast.h"

#include <vector>

namespace engine {

SceneObject& CreateUiObject(std::string name, Transform* parent) {
    SceneObject& o =
        SceneObject::Create(std::move(name), parent, std::make_unique<RectTransform>());
    o.GetTransformAs<RectTransform>().SetAnchoredPosition({0, 0});
    return o;
}

glm::vec2 RectTransform::ParentSize() const {
    const RectTransform* p = ComponentCast<RectTransform>(Parent());
    return p ? p->Size() : glm::vec2(0.0f);
}

glm::vec2 RectTransform::ParentPivot() const {
    const RectTransform* p = ComponentCast<RectTransform>(Parent());
    return p ? p->pivot : glm::vec2(0.5f);
}

glm::vec2 RectTransform::Size() const {
    return ParentSize() * (anchorMax - anchorMin) + sizeDelta;
}

glm::vec2 RectTransform::ReferencePoint() const {
    glm::vec2 parentSize = ParentSize();
    glm::vec2 parentMin = -ParentPivot() * parentSize;
    glm::vec2 anchorAtPivot = anchorMin + (anchorMax - anchorMin) * pivot;
    return parentMin + anchorAtPivot * parentSize;
}

void RectTransform::SyncFromLocal() const {
    if (needsApply)
        return;  // a copy's anchored position stands until it is placed
    glm::vec2 local(LocalPosition());
    if (local != laidOut) {
        anchoredPosition = local - ReferencePoint();
        laidOut = local;
    }
}

void RectTransform::Apply() {
    needsApply = false;
    glm::vec2 local = ReferencePoint() + anchoredPosition;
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

namespace {
void CollectRects(Transform& t, std::vector<RectTransform*>& out) {
    for (Transform* c : t.Children()) {
        if (auto* r = ComponentCast<RectTransform>(c))
            out.push_back(r);
        CollectRects(*c, out);
    }
}
}  // namespace

template <typename Change>
void RectTransform::ChangeLayout(Change change) {
    // Every element below keeps its anchored position across the change: read them all with
    // the old layout, change, then place them all (parents first) with the new one.
    std::vector<RectTransform*> below;
    CollectRects(*this, below);
    SyncFromLocal();
    for (RectTransform* r : below)
        r->SyncFromLocal();
    change();
    Apply();
    for (RectTransform* r : below)
        r->Apply();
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

void RectTransform::RelayoutSubtree() {
    ChangeLayout([] {});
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
    glm::mat2 a{glm::vec2(m[0]), glm::vec2(m[1])};
    float det = a[0][0] * a[1][1] - a[1][0] * a[0][1];
    if (std::abs(det) < 1e-9f)
        return false;
    glm::vec2 local = glm::inverse(a) * (point - glm::vec2(m[3]));
    return LocalRect().Contains(local);
}

std::unique_ptr<Transform> RectTransform::CloneTransform() const {
    auto copy = std::make_unique<RectTransform>(*this);
    SyncFromLocal();
    copy->anchoredPosition = anchoredPosition;
    copy->needsApply = true;  // placed under its new parent on the next layout pass
    return copy;
}

}  // namespace engine
