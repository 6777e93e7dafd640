#pragma once
// The per-engine UI service: keeps the canvases fitted to the screen, finds which element is
// under each pointer, turns presses and releases of the primary pointer into button clicks, and
// hands the canvases' geometry to the renderer. Works headless: layout, hit tests and clicks
// need no GL.
//
// Each input step (after the input system latched the frame's events) it
//  1. fits every canvas to the screen and places copies made since the last step;
//  2. hit-tests the primary pointer and the first touch, and keeps the answers for the frame
//     (IsPointerOverUi reads them, so a click that hides its panel does not change them);
//  3. presses the button under a pointer that went down, and clicks it when the pointer comes
//     up over the same button.

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/RenderScene.h"
#include "engine/render/ScreenDrawList.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

class Button;
class Canvas;
class Graphic;
class Transform;
struct UiDrawContext;

class UiSystem : public EngineService, public EngineSystem, public OverlaySource {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem() override;

    static UiSystem& Of(Engine& engine) { return engine.Service<UiSystem>(); }
    static UiSystem& Current() { return Of(Engine::Current()); }
    // The hit test for game code: whether that pointer (a finger id, or the mouse with
    // PointerEvent::kMouse) was over a raycast target at this frame's input step. False
    // without a UI.
    static bool PointerOverUi(int fingerId = PointerEvent::kMouse);

    bool IsPointerOverUi(int fingerId = PointerEvent::kMouse) const;
    // The topmost raycast target at a screen point (pixels, top-left origin, as input reports
    // them), now; null when none.
    Graphic* RaycastAt(glm::vec2 screenPoint);
    // The button a graphic belongs to: on its object or the nearest ancestor.
    static Button* ButtonOf(Graphic& graphic);
    Button* PressedButton() const;

    void ReadInput() override;
    void AppendOverlay(ScreenDrawList& out, int screenWidth, int screenHeight) override;
    int OverlayOrder() const override { return 0; }

    // Fits canvases and places pending copies (the input step does this; tests may too).
    void Layout();

    RenderList<Canvas> canvases;

private:
    struct Hit {
        int fingerId;
        bool over;
    };
    void SortedCanvases(std::vector<Canvas*>& out) const;
    void DrawHierarchy(Transform& t, UiDrawContext& context, float scale);

    Engine& engine;
    InputSystem& input;
    std::vector<Hit> hits;
    Ref<Button> pressed;
    std::vector<Canvas*> order;
    std::vector<Graphic*> candidates;
};

}  // namespace engine
