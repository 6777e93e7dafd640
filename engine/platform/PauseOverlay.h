#pragma once
// The pause screen of the window: while the game is paused because nobody can see or touch it
// (focus lost, minimised, sent to the background), and afterwards until the player taps or
// clicks to go on, a dimmed picture of the game with a title and a hint. Draws nothing while
// not shown.

#include "engine/core/Engine.h"
#include "engine/render/RenderScene.h"
#include "engine/ui/TextLayout.h"

#include <string>

namespace engine {

class PauseOverlay : public OverlaySource {
public:
    // Registers with the engine's render scene until destroyed.
    PauseOverlay(Engine& engine, std::string title, std::string hint);
    ~PauseOverlay() override;
    PauseOverlay(const PauseOverlay&) = delete;
    PauseOverlay& operator=(const PauseOverlay&) = delete;

    void SetShown(bool shown) { this->shown = shown; }
    bool Shown() const { return shown; }

    void AppendOverlay(ScreenDrawList& out, int screenWidth, int screenHeight) override;
    int OverlayOrder() const override { return 900; }  // over the game, under an ad

private:
    Engine& engine;
    std::string title;
    std::string hint;
    bool shown = false;
    TextLayoutResult layout;
};

}  // namespace engine
