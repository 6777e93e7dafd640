#pragma once
// The level-complete screen's controller. The screen is inactive at scene start; the hero
// activates it at the level end (and at the end of the introduction). On the first frame it
// is active, the title names the level just completed as the player counts it ("关卡 5 通过"
// after the zero-based level 4) or, after the introduction, reads "拯救公主!!"; the title
// slides down into place from 300 pixels above in 0.8 s, the screen waits 0.5 s (2.0 s after
// the introduction) and the game scene (build index 0) starts loading. The player cannot skip
// it, and nothing here touches the time scale.

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <string>

class NextLevelMenu : public engine::Component {
public:
    // Title line of the screen (scene).
    engine::Ref<engine::Text> finishLabel;

    // The title for a completed zero-based `level`, or the introduction's closing line.
    static std::string TitleFor(bool isIntro, int32_t level);

    // Runs once, on the first frame the screen is active: title, slide-in, pause, reload.
    void SetUp() override;
    void RemapReferences(const engine::CloneMap& map) override;
};
