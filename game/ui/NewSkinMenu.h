#pragma once
// The full-screen reveal of a skin the player has just received: the skin's large icon drops
// in from one screen height above its place (back-out, overshooting by about 4 % of the way)
// onto a glow that grows after a short pause and keeps turning, and the new-hero sound plays.
// Its scene object is active as built, so its early set-up runs at scene start; it hides itself
// there. It stays open until Hide() (its close control); while open the hero's motion is
// suspended.

#include "engine/core/Component.h"
#include "engine/ui/Image.h"

#include <memory>

class GameConfig;

class NewSkinMenu : public engine::Component {
public:
    // The current reveal, set by its early set-up.
    static engine::Ref<NewSkinMenu> instance;

    static constexpr double glowDelaySeconds = 0.1;
    static constexpr double glowGrowSeconds = 0.3;
    static constexpr double dropSeconds = 0.3;
    static constexpr float dropOvershoot = 1.02f;
    static constexpr float glowDegreesPerSecond = 10.0f;  // of game time

    // The glow behind the icon; scaled and turned (scene).
    engine::Ref<engine::Image> glow;
    // The skin's large icon; moved by anchored position (scene).
    engine::Ref<engine::Image> icon;
    // Source of the large icons, `skins.bigIcon` (scene).
    std::shared_ptr<const GameConfig> gameConfig;

    void EarlySetUp() override;
    // Turns the glow by 10 degrees per second of game time, about the screen's normal.
    void FrameUpdate() override;

    // Opens the reveal for skin `index`; while open, replaces the icon and restarts both
    // animations and the sound. An index outside the skin table is refused with a log line.
    void Show(int index);
    // Deactivates the reveal's scene object.
    void Hide();

    // The skin the reveal last showed in this scene, or -1.
    int ShownIndex() const { return shownIndex; }

private:
    int shownIndex = -1;
};
