#pragma once
// The settings button: a click (Toggle) fans a column of sub-buttons out below it and folds them
// back behind it. Positions are anchored positions in UI units: folded, every sub-button sits at
// (35, -35); fanned out, sub-button i slides to (35, -95 - 60 i) in 0.3 s with the default ease.
// `highlight` follows the state at once; folding sub-buttons stay visible while they slide and
// are hidden when they arrive. A toggle does not stop the slides of an earlier one: the later
// slide wins where two overlap, and a sub-button whose fold was overtaken by a new fan-out is
// not hidden at that fold's end.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

#include <glm/glm.hpp>

#include <vector>

class SettingsButton : public engine::Component {
public:
    engine::Ref<engine::SceneObject> highlight;  // scene: visible while the sub-buttons are out
    // scene: in fan-out order; each a UI element with an anchored position
    std::vector<engine::Ref<engine::SceneObject>> subButtons;

    static constexpr glm::vec2 kFolded{35.0f, -35.0f};
    static constexpr float kFirstY = -95.0f;
    static constexpr float kSpacing = 60.0f;
    static constexpr double kSlideSeconds = 0.3;

    // Where sub-button `index` stands when fanned out.
    static glm::vec2 FannedOut(int index) { return {kFolded.x, kFirstY - kSpacing * index}; }

    // Every sub-button hidden at the folded position, the highlight hidden.
    void SetUp() override;
    void Toggle();
    bool Expanded() const { return expanded; }

    void RemapReferences(const engine::CloneMap& map) override;

private:
    bool expanded = false;
};
