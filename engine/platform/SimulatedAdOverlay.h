#pragma once
// Draws the desktop native layer's playing ad over the whole window: a full-screen panel with
// the ad's kind, a countdown and a close control at the top right. Draws nothing while no ad
// plays.

#include "engine/platform/DesktopNativeLayer.h"
#include "engine/render/RenderScene.h"
#include "engine/ui/TextLayout.h"

#include <glm/glm.hpp>

namespace engine {

class SimulatedAdOverlay : public OverlaySource {
public:
    // Registers with the engine's render scene until destroyed.
    SimulatedAdOverlay(Engine& engine, const DesktopNativeLayer& layer);
    ~SimulatedAdOverlay() override;
    SimulatedAdOverlay(const SimulatedAdOverlay&) = delete;
    SimulatedAdOverlay& operator=(const SimulatedAdOverlay&) = delete;

    // The close control, in pixels with the origin at the top left: {x, y, width, height}.
    static glm::vec4 CloseControl(int screenWidth, int screenHeight);
    static bool OnCloseControl(glm::vec2 pixel, int screenWidth, int screenHeight);

    void AppendOverlay(ScreenDrawList& out, int screenWidth, int screenHeight) override;
    int OverlayOrder() const override { return 1000; }  // over the game's UI and labels

private:
    void Text(ScreenDrawList& out, std::string_view text, glm::vec4 box, int pixels,
              glm::vec4 color, int screenHeight);

    Engine& engine;
    const DesktopNativeLayer& layer;
    TextLayoutResult layout;
};

}  // namespace engine
