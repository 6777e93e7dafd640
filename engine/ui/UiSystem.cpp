/*
 * Lays out the canvases, answers hit tests and turns pointer events into clicks during the input
 * step, then lays out again and appends the canvases' geometry when the renderer asks for it.
 * Drawing and hit testing share one sorted canvas list and one walk of the transform tree: drawing
 * goes forwards, hit testing backwards, so the graphic drawn last is hit first. Answers about
 * pointers are stored per input step and read from there, while a raycast works on the tree as it
 * stands.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/ComponentCast.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {
namespace {

// Parents are refreshed before their children, since an element is placed in its parent's
// rectangle. Inactive objects are visited too, so a hidden copy is already placed when it is
// shown.
void RefreshPending(Transform& t) {
    if (auto* r = ComponentCast<RectTransform>(&t))
        r->RefreshLayout();
    for (Transform* c : t.Children())
        RefreshPending(*c);
}

// Raycast targets in drawing order (the last is on top).
void CollectTargets(Transform& t, std::vector<Graphic*>& out) {
    SceneObject& o = t.Owner();
    // An inactive object ends the walk for its whole subtree.
    if (!o.ActiveInHierarchy())
        return;
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
        auto* g = dynamic_cast<Graphic*>(&o.GetComponentAt(i));
        if (g && g->raycastTarget && g->IsActiveAndEnabled() && !g->IsBeingDestroyed()) {
            out.push_back(g);
        }
    }
    for (Transform* c : t.Children())
        CollectTargets(*c, out);
}

}  // namespace

UiSystem::UiSystem(Engine& e) : engine(e), input(e.Service<InputSystem>()) {
    // Created after the input system, so its input step sees this frame's latched pointer.
    engine.AddSystem(this);
    RenderScene::Of(engine).AddOverlay(this);
}

UiSystem::~UiSystem() {
    engine.RemoveSystem(this);
    // The render scene may already be gone at this point, so it is looked up again and checked for
    // null.
    if (RenderScene* scene = engine.FindService<RenderScene>())
        scene->RemoveOverlay(this);
}

bool UiSystem::PointerOverUi(int fingerId) {
    UiSystem* ui = Engine::Current().FindService<UiSystem>();
    return ui && ui->IsPointerOverUi(fingerId);
}

bool UiSystem::IsPointerOverUi(int fingerId) const {
    for (const Hit& h : hits) {
        // The first entry for a finger decides; a finger without an entry counts as not over the
        // UI.
        if (h.fingerId == fingerId)
            return h.over;
    }
    return false;
}

void UiSystem::SortedCanvases(std::vector<Canvas*>& out) const {
    out.assign(canvases.Items().begin(), canvases.Items().end());
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder)
            return a->sortingOrder < b->sortingOrder;
        // The serial settles equal sorting orders, because std::sort does not keep the order of
        // equal elements.
        return a->Serial() < b->Serial();
    });
}

void UiSystem::Layout() {
    const int w = Screen::Width(), h = Screen::Height();
    for (Canvas* c : canvases.Items()) {
        // The canvas is fitted first, as the elements below it are placed relative to its
        // rectangle.
        c->Fit(w, h);
        RefreshPending(c->GetTransform());
    }
}

Graphic* UiSystem::RaycastAt(glm::vec2 screenPoint) {
    // Input is top-left; the UI's world is bottom-left.
    const glm::vec2 p(screenPoint.x, static_cast<float>(Screen::Height()) - screenPoint.y);
    SortedCanvases(order);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (!(*it)->GetRectTransform())
            continue;
        candidates.clear();
        CollectTargets((*it)->GetTransform(), candidates);
        for (auto g = candidates.rbegin(); g != candidates.rend(); ++g) {
            RectTransform* r = (*g)->GetRectTransform();
            if (r && r->ContainsScreenPoint(p))
                return *g;
        }
    }
    return nullptr;
}

Button* UiSystem::ButtonOf(Graphic& graphic) {
    for (Transform* t = &graphic.GetTransform(); t; t = t->Parent()) {
        // A disabled button is passed over and the search goes on upwards. One that is merely not
        // interactable is returned, and ReadInput refuses the press.
        if (auto* b = t->Owner().GetComponent<Button>(); b && b->IsActiveAndEnabled())
            return b;
    }
    return nullptr;
}

Button* UiSystem::PressedButton() const {
    return pressed.Get();
}

void UiSystem::ReadInput() {
    Layout();
    hits.clear();
    if (canvases.Items().empty()) {
        pressed.Reset();
        return;
    }
    const glm::vec2 pointer = input.PointerPosition();
    Graphic* underPointer = RaycastAt(pointer);
    hits.push_back({PointerEvent::kMouse, underPointer != nullptr});
    if (input.TouchCount() > 0) {
        int first = input.FirstTouchFingerId();
        // When the first touch is the held primary pointer, its raycast is already done and is
        // reused.
        bool over = input.PointerHeld() && input.PointerFingerId() == first
                        ? underPointer != nullptr
                        : RaycastAt(input.TouchPosition(0)) != nullptr;
        hits.push_back({first, over});
    }
    // Covers a primary finger other than the first touch. If it is the same finger, the entry
    // repeats the same answer.
    if (input.PointerFingerId() != PointerEvent::kMouse && input.PointerHeld()) {
        hits.push_back({input.PointerFingerId(), underPointer != nullptr});
    }

    Button* target = underPointer ? ButtonOf(*underPointer) : nullptr;
    // Press is handled before release, so when both arrive in one step the button is pressed and
    // then clicked.
    if (input.PointerDown()) {
        if (Button* old = pressed.Get())
            old->SetPressed(false);
        pressed.Reset();
        if (target && target->interactable) {
            pressed = Ref<Button>(target);
            target->SetPressed(true);
        }
    }
    if (input.PointerUp()) {
        Button* was = pressed.Get();
        // Cleared before Click, so code run by the click finds no pressed button.
        pressed.Reset();
        if (was) {
            was->SetPressed(false);
            // Releasing over another button, or over none, only lifts the pressed state.
            if (was == target)
                was->Click();
        }
    }
}

void UiSystem::DrawHierarchy(Transform& t, UiDrawContext& ctx, float scale) {
    SceneObject& o = t.Owner();
    if (!o.ActiveInHierarchy())
        return;
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
        auto* g = dynamic_cast<Graphic*>(&o.GetComponentAt(i));
        if (!g || !g->IsActiveAndEnabled() || g->IsBeingDestroyed())
            continue;
        // The context is shared by the whole canvas, so the matrix is set again for each graphic.
        ctx.toScreen = t.LocalToWorld();
        ctx.canvasScale = scale;
        g->Draw(ctx);
    }
    for (Transform* c : t.Children())
        DrawHierarchy(*c, ctx, scale);
}

void UiSystem::AppendOverlay(ScreenDrawList& out, int, int) {
    Layout();
    SortedCanvases(order);
    // The list may already hold other geometry; these sizes mark where this overlay's part starts,
    // so a redraw discards only that.
    const size_t vertices = out.vertices.size(), indices = out.indices.size(),
                 batches = out.batches.size();
    // At most two passes: the second redraws after an atlas change, and its output is kept
    // whatever the epoch does.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const uint64_t epoch = Font::AnyAtlasEpoch();
        for (Canvas* c : order) {
            if (!c->GetRectTransform())
                continue;
            UiDrawContext ctx{out, glm::mat4(1.0f), c->ScaleFactor()};
            DrawHierarchy(c->GetTransform(), ctx, c->ScaleFactor());
        }
        if (Font::AnyAtlasEpoch() == epoch)
            break;
        // A glyph atlas was rebuilt part way: texts drawn before it point at old places.
        out.vertices.resize(vertices);
        out.indices.resize(indices);
        out.batches.resize(batches);
    }
}

}  // namespace engine
