#pragma once
// Collects the immediate-mode labels of each GUI pass and draws them over the canvases.

#include "engine/core/Engine.h"
#include "engine/render/RenderScene.h"
#include "engine/ui/Gui.h"
#include "engine/ui/TextLayout.h"

#include <string>
#include <vector>

namespace engine {

struct GuiLabel {
    Rect rect;  // pixels, top-left origin
    std::string text;
    GuiStyle style;
};

class GuiSystem : public EngineService, public EngineSystem, public OverlaySource {
public:
    explicit GuiSystem(Engine& engine);
    ~GuiSystem() override;

    GuiSkin skin;

    void Add(const Rect& rect, std::string_view text, const GuiStyle& style);
    // The labels of the last GUI pass.
    const std::vector<GuiLabel>& Labels() const { return labels; }

    // Step 10 starts: the pass about to run replaces the labels.
    void Render() override { labels.clear(); }
    void AppendOverlay(ScreenDrawList& out, int screenWidth, int screenHeight) override;
    int OverlayOrder() const override { return 100; }

private:
    Engine& engine;
    std::vector<GuiLabel> labels;
    TextLayoutResult layout;
};

}  // namespace engine
