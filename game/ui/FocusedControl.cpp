/*
 * Keeps one usable control focused and lets the keyboard move and click it. Each frame replaces a
 * focus that is no longer usable, then applies the movement keys, updates the rings and clicks
 * last, so a click lands on the control whose ring is showing.
 */
#include "game/ui/FocusedControl.h"

#include "engine/input/Input.h"

#include <algorithm>

void FocusedControl::OnEnable() {
    focused = Find(firstFocus, 1);
    ShowRing();
}

bool FocusedControl::Usable(int index) const {
    // Covers a focus of -1 too, so the frame update searches again until some control becomes
    // usable.
    if (index < 0 || index >= static_cast<int>(controls.size()))
        return false;
    const engine::Button* b = controls[static_cast<size_t>(index)].Get();
    return b && b->Enabled() && b->interactable && b->Owner().ActiveInHierarchy();
}

int FocusedControl::Find(int from, int step) const {
    const int n = static_cast<int>(controls.size());
    for (int k = 0; k < n; ++k) {
        // Wraps both ways, since % keeps the sign: with three controls, -1 becomes 2. An empty
        // list never gets here.
        const int i = ((from + step * k) % n + n) % n;
        if (Usable(i))
            return i;
    }
    return -1;
}

void FocusedControl::ShowRing() {
    for (size_t i = 0; i < rings.size(); ++i) {
        if (engine::SceneObject* ring = rings[i].Get()) {
            const bool on = static_cast<int>(i) == focused;
            if (ring->ActiveSelf() != on)
                ring->SetActive(on);
        }
    }
}

void FocusedControl::FrameUpdate() {
    using engine::Input;
    using engine::Key;
    // A control may come or go while the screen shows (the revive offer is shown every frame).
    if (!Usable(focused))
        focused = Find(std::max(focused, firstFocus), 1);
    const bool back =
        Input::KeyPressed(Key::Up) || Input::KeyPressed(Key::Left) || Input::KeyPressed(Key::A);
    const bool next =
        Input::KeyPressed(Key::Down) || Input::KeyPressed(Key::Right) || Input::KeyPressed(Key::D);
    // Opposite keys cancel out. The search ends on the starting control, so a lone usable one
    // keeps the focus.
    if (focused >= 0 && back != next)
        focused = Find(focused + (next ? 1 : -1), next ? 1 : -1);
    ShowRing();
    if (focused >= 0 && (Input::KeyPressed(Key::Space) || Input::KeyPressed(Key::Enter)))
        controls[static_cast<size_t>(focused)]->Click();
}

void FocusedControl::RemapReferences(const engine::CloneMap& map) {
    for (auto& c : controls)
        map.Remap(c);
    for (auto& r : rings)
        map.Remap(r);
}
