/*
 * Dims the screen and writes a title and a hint on a darker band, each time the scene asks for
 * overlays while it is shown.
 */
#include "engine/platform/PauseOverlay.h"

#include "engine/platform/OverlayDrawing.h"

#include <algorithm>

namespace engine {

PauseOverlay::PauseOverlay(Engine& e, std::string t, std::string h)
    : engine(e), title(std::move(t)), hint(std::move(h)) {
    RenderScene::Of(engine).AddOverlay(this);
}

PauseOverlay::~PauseOverlay() {
    // Looked up again rather than kept, since the scene may no longer be there at this point.
    if (RenderScene* scene = engine.FindService<RenderScene>())
        scene->RemoveOverlay(this);
}

void PauseOverlay::AppendOverlay(ScreenDrawList& out, int w, int h) {
    if (!shown)
        return;
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // Sizes follow the shorter side: at 1280x720 a unit is 72 pixels, so the band starts at 259.2
    // and is 201.6 high.
    const float unit = std::min(fw, fh) / 10.0f;
    overlay::Box(out, {0, 0, fw, fh}, glm::vec4(0.02f, 0.03f, 0.08f, 0.62f), h);
    // A band across the middle carries the texts, so they read over any picture.
    const glm::vec4 band{0, fh * 0.5f - unit * 1.4f, fw, unit * 2.8f};
    overlay::Box(out, band, glm::vec4(0.0f, 0.0f, 0.0f, 0.45f), h);
    overlay::Text(out, layout, title, {0, band.y + unit * 0.15f, fw, unit * 1.5f},
                  static_cast<int>(unit * 1.0f), glm::vec4(1.0f), h);
    overlay::Text(out, layout, hint, {0, band.y + unit * 1.6f, fw, unit * 1.0f},
                  static_cast<int>(unit * 0.5f), glm::vec4(0.82f, 0.86f, 0.95f, 1.0f), h);
}

}  // namespace engine
