/*
 * Finds the screen point where a click reaches the button on a named object. Resolve brings the
 * layout up to date, gathers candidates from each active canvas in hierarchy order, and returns
 * the first centre whose topmost raycast target belongs to that button.
 */
#include "engine/ui/ClickResolver.h"

#include "engine/core/Screen.h"
#include "engine/script/DebugRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

// Walks depth first, parent before children, which gives the order in which candidates are tried.
// An inactive object ends its branch, and a matching object does not, so nested objects of the
// same name are found too.
void CollectButtons(Transform& t, std::string_view name, std::vector<Button*>& out) {
    SceneObject& o = t.Owner();
    if (!o.ActiveInHierarchy())
        return;
    if (o.name == name) {
        for (Button* b : o.GetComponents<Button>()) {
            if (b->IsActiveAndEnabled() && b->interactable)
                out.push_back(b);
        }
    }
    for (Transform* c : t.Children())
        CollectButtons(*c, name, out);
}

}  // namespace

std::optional<glm::vec2> ClickResolver::Resolve(Engine& engine, std::string_view name) {
    UiSystem& ui = UiSystem::Of(engine);
    ui.Layout();
    std::vector<Canvas*> canvases(ui.canvases.Items().begin(), ui.canvases.Items().end());
    // Sorting a copy by serial makes the result independent of the order in which the registry
    // holds the canvases.
    std::sort(canvases.begin(), canvases.end(),
              [](const Canvas* a, const Canvas* b) { return a->Serial() < b->Serial(); });
    std::vector<Button*> buttons;
    for (Canvas* c : canvases) {
        if (c->IsActiveAndEnabled())
            CollectButtons(c->GetTransform(), name, buttons);
    }
    for (Button* b : buttons) {
        auto* rect = dynamic_cast<RectTransform*>(&b->GetTransform());
        if (!rect)
            continue;
        glm::vec3 corners[4];
        rect->GetWorldCorners(corners);
        // Corners 0 and 2 are opposite, so their midpoint is the centre even for a rotated
        // rectangle.
        const glm::vec3 centre = (corners[0] + corners[2]) * 0.5f;
        // World space under a canvas is pixels from the bottom-left; input counts from the top.
        const glm::vec2 point(centre.x, static_cast<float>(Screen::Height()) - centre.y);
        Graphic* top = ui.RaycastAt(point);
        // A covered button is passed over, and a later one of the same name may still answer.
        if (top && UiSystem::ButtonOf(*top) == b)
            return point;
    }
    return std::nullopt;
}

void ClickResolver::Install(Engine& engine) {
    Engine* e = &engine;
    engine.Service<DebugRegistry>().SetClickResolver(
        [e](std::string_view name) { return Resolve(*e, name); });
}

}  // namespace engine
