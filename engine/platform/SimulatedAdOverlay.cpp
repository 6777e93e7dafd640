/*
 * Paints the playing ad as flat boxes and text, reading its state from the layer on every call, so
 * nothing about playback is kept here. One static function computes the close control's rectangle
 * for both drawing and hit testing, so the visible button and the area that reacts agree as long
 * as both get the same screen size.
 */
#include "engine/platform/SimulatedAdOverlay.h"

#include "engine/platform/OverlayDrawing.h"
#include "engine/render/ScreenDrawList.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {
using overlay::Box;

SimulatedAdOverlay::SimulatedAdOverlay(Engine& e, const DesktopNativeLayer& l)
    : engine(e), layer(l) {
    RenderScene::Of(engine).AddOverlay(this);
}

SimulatedAdOverlay::~SimulatedAdOverlay() {
    // The scene may already be gone by now; without one there is nothing to unregister from.
    if (RenderScene* scene = engine.FindService<RenderScene>())
        scene->RemoveOverlay(this);
}

glm::vec4 SimulatedAdOverlay::CloseControl(int screenWidth, int screenHeight) {
    // Sizes follow a tenth of the shorter side, so the control keeps its proportions in portrait
    // and landscape. At 540x960 the unit is 54, giving a 129.6 by 59.4 box at (388.8, 21.6).
    const float unit = static_cast<float>(std::min(screenWidth, screenHeight)) / 10.0f;
    const float width = unit * 2.4f, height = unit * 1.1f;
    return {static_cast<float>(screenWidth) - width - unit * 0.4f, unit * 0.4f, width, height};
}

bool SimulatedAdOverlay::OnCloseControl(glm::vec2 pixel, int screenWidth, int screenHeight) {
    const glm::vec4 c = CloseControl(screenWidth, screenHeight);
    return pixel.x >= c.x && pixel.x <= c.x + c.z && pixel.y >= c.y && pixel.y <= c.y + c.w;
}

void SimulatedAdOverlay::Text(ScreenDrawList& out, std::string_view text, glm::vec4 box, int pixels,
                              glm::vec4 color, int screenHeight) {
    overlay::Text(out, layout, text, box, pixels, color, screenHeight);
}

void SimulatedAdOverlay::AppendOverlay(ScreenDrawList& out, int w, int h) {
    const std::optional<DesktopNativeLayer::ShowingAd> ad = layer.Showing();
    if (!ad)
        return;
    const bool video = ad->kind == DesktopNativeLayer::AdKind::Video;
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const float unit = std::min(fw, fh) / 10.0f;
    const int big = static_cast<int>(unit * 0.9f), small = static_cast<int>(unit * 0.5f);
    const glm::vec4 white(1.0f), grey(0.75f, 0.78f, 0.85f, 1.0f);

    Box(out, {0, 0, fw, fh},
        video ? glm::vec4(0.06f, 0.07f, 0.12f, 1) : glm::vec4(0.10f, 0.06f, 0.10f, 1), h);
    // The "screen" of the ad, with a bar that fills as it plays.
    const glm::vec4 screen{unit, fh * 0.25f, fw - 2 * unit, fh * 0.35f};
    Box(out, screen, video ? glm::vec4(0.18f, 0.32f, 0.55f, 1) : glm::vec4(0.50f, 0.25f, 0.45f, 1),
        h);
    // Share of the ad already played: with 6 of 15 seconds left it is 0.6. Clamping the time left
    // at zero keeps the bar from growing past the panel.
    const float played = static_cast<float>(1.0 - std::max(0.0, ad->secondsLeft) / ad->seconds);
    Box(out, {screen.x, screen.y + screen.w - unit * 0.2f, screen.z * played, unit * 0.2f},
        glm::vec4(1.0f, 0.8f, 0.2f, 1), h);
    Text(out, video ? "激励视频" : "插屏广告", {screen.x, screen.y, screen.z, screen.w * 0.6f}, big,
         white, h);
    Text(out, "模拟广告", {screen.x, screen.y + screen.w * 0.5f, screen.z, screen.w * 0.3f}, small,
         grey, h);

    // Rounded up, so 4.2 seconds left reads 5, and 0 appears only once the time has run out.
    const int left = static_cast<int>(std::ceil(std::max(0.0, ad->secondsLeft)));
    const std::string countdown =
        video ? std::to_string(left) + " 秒后获得奖励" : std::to_string(left) + " 秒后关闭";
    Text(out, countdown, {0, fh * 0.64f, fw, unit * 1.2f}, small, white, h);
    if (video)
        Text(out, "提前关闭将不会获得奖励", {0, fh * 0.64f + unit * 1.2f, fw, unit}, small, grey,
             h);

    const glm::vec4 close = CloseControl(w, h);
    Box(out, close, glm::vec4(0.9f, 0.9f, 0.92f, 1), h);
    Text(out, "关闭", close, small, glm::vec4(0.1f, 0.1f, 0.12f, 1), h);
}

}  // namespace engine
