/*
 * Gives the UI tests a canvas, a way to place elements on it and scripted pointer input. Elements
 * take their size and position in UI units, while pointers are given in screen pixels, so tests
 * convert between the two by the canvas scale. Press, Release and MoveTo each queue one event and
 * run one frame, so the event has been handled when they return.
 */
#pragma once
// A headless engine with a 540 × 960 screen and one canvas (scale 1.5: 360 × 640 UI units).

#include "engine/input/Input.h"
#include "engine/ui/Ui.h"
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

namespace ui_test {

class UiFixture : public ::testing::Test {
protected:
    testing_support::EngineHarness h{engine::EngineSettings{1, 0.02f, 540, 960}};
    engine::SceneObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;

    // A derived fixture that overrides this must still call it, since Root() dereferences
    // canvasObject.
    void SetUp() override {
        canvasObject = &engine::CreateUiObject("Canvas");
        canvas = &canvasObject->AddComponent<engine::Canvas>();
    }
    engine::Transform* Root() { return &canvasObject->GetTransform(); }
    // Without a parent the element goes directly under the canvas. Among siblings the order of
    // calls matters: a later one is drawn over an earlier one and is hit first.
    engine::SceneObject& Element(const std::string& name, glm::vec2 anchored, glm::vec2 size,
                                 engine::Transform* parent = nullptr) {
        auto& o = engine::CreateUiObject(name, parent ? parent : Root());
        auto& r = o.GetTransformAs<engine::RectTransform>();
        r.SetSizeDelta(size);
        r.SetAnchoredPosition(anchored);
        return o;
    }
    engine::InputSystem& Input() { return h.Engine().Service<engine::InputSystem>(); }
    // A tap: down in one frame, up in the next, at screen pixels (top-left origin).
    void Tap(glm::vec2 at, int finger = engine::PointerEvent::kMouse) {
        Press(at, finger);
        Release(at, finger);
    }
    void Press(glm::vec2 at, int finger = engine::PointerEvent::kMouse) {
        Input().PushPointer({engine::PointerEvent::Kind::Down, at, finger});
        h.RunFrames(1);
    }
    void Release(glm::vec2 at, int finger = engine::PointerEvent::kMouse) {
        Input().PushPointer({engine::PointerEvent::Kind::Up, at, finger});
        h.RunFrames(1);
    }
    // To drag, pass the same finger here as to Press and Release.
    void MoveTo(glm::vec2 at, int finger = engine::PointerEvent::kMouse) {
        Input().PushPointer({engine::PointerEvent::Kind::Move, at, finger});
        h.RunFrames(1);
    }
};

}  // namespace ui_test
