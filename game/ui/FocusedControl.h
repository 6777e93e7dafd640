#pragma once
// Keyboard use of a screen's controls on a desktop: one of `controls` has the focus, shown by
// its `rings` entry (a frame drawn around it); the arrow keys and A/D move the focus to the
// previous or next control that is active, and Space or Enter clicks the focused one, as a
// click would. Each activation of the screen starts with the focus on `firstFocus`.
//
// `controls` and `rings` are parallel (scene); a ring may be null.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"

#include <vector>

class FocusedControl : public engine::Component {
public:
    std::vector<engine::Ref<engine::Button>> controls;
    std::vector<engine::Ref<engine::SceneObject>> rings;
    int firstFocus = 0;

    void OnEnable() override;
    void FrameUpdate() override;
    void RemapReferences(const engine::CloneMap& map) override;

    // The focused control's index; -1 while none of them is active.
    int Focused() const { return focused; }

private:
    bool Usable(int index) const;
    // The nearest usable control from `from` in steps of `step` (+1 or -1), `from` included.
    int Find(int from, int step) const;
    void ShowRing();

    int focused = -1;
};
