/*
 * Moves the sub-buttons between their folded and fanned-out places and ties their visibility to
 * those slides. SetUp establishes the folded state that `expanded` starts in, and Toggle flips the
 * flag and starts a slide for each usable sub-button. The callback at a fold's end reads the flag
 * again, so it acts on the state at that moment, not at the click.
 */
#include "game/ui/SettingsButton.h"

#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"

namespace {

// Null, after logging an error, when the transform is not a RectTransform; such a sub-button stays
// hidden, since SetUp hides it before this check and Toggle skips it.
engine::RectTransform* Rect(engine::SceneObject& o) {
    auto* rect = dynamic_cast<engine::RectTransform*>(&o.GetTransform());
    if (!rect)
        engine::Log::Errorf("SettingsButton: sub-button '{}' is not a UI element", o.name);
    return rect;
}

}  // namespace

void SettingsButton::SetUp() {
    for (engine::Ref<engine::SceneObject>& ref : subButtons) {
        engine::SceneObject* button = ref.Get();
        if (!button)
            continue;
        button->SetActive(false);
        if (engine::RectTransform* rect = Rect(*button))
            rect->SetAnchoredPosition(kFolded);
    }
    if (engine::SceneObject* h = highlight.Get())
        h->SetActive(false);
}

void SettingsButton::Toggle() {
    const bool wasExpanded = expanded;
    expanded = !wasExpanded;
    // Empty slots keep their place in the column: with slot 1 empty, slot 2 still slides to y =
    // -95 - 60 * 2 = -215.
    for (size_t i = 0; i < subButtons.size(); ++i) {
        engine::SceneObject* button = subButtons[i].Get();
        if (!button)
            continue;
        engine::RectTransform* rect = Rect(*button);
        if (!rect)
            continue;
        if (!wasExpanded) {
            button->SetActive(true);
            engine::UiTweens::AnchoredPosition(*rect, FannedOut(static_cast<int>(i)),
                                               kSlideSeconds);
        } else {
            // Hidden at the end only if still folded: a fan-out started during the slide back
            // has shown it again and wants it to stay.
            engine::Ref<engine::SceneObject> hide(button);
            // Checked when the slide ends; if this component is gone by then, the sub-button is
            // hidden.
            engine::Ref<SettingsButton> self(this);
            engine::Tweens::NewSequence()
                .Append(engine::UiTweens::AnchoredPosition(*rect, kFolded, kSlideSeconds))
                .AppendCallback([hide, self] {
                    engine::SceneObject* b = hide.Get();
                    if (b && !(self && self->expanded))
                        b->SetActive(false);
                })
                .SetTarget(*button);
        }
    }
    if (engine::SceneObject* h = highlight.Get())
        h->SetActive(expanded);
}

void SettingsButton::RemapReferences(const engine::CloneMap& map) {
    map.Remap(highlight);
    for (engine::Ref<engine::SceneObject>& ref : subButtons)
        map.Remap(ref);
}
