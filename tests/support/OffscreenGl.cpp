/*
 * Opens a window with a GL context, attaches the engine's renderer to it and turns each frame into
 * a Pixels picture. Open() must succeed before RunFrame(), which uses the engine and renderer
 * pointers stored there.
 */
#include "tests/support/OffscreenGl.h"

#include "engine/core/Screen.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace testing_support {

OffscreenGl::OffscreenGl() : window(std::make_unique<engine::SdlWindow>()) {}

OffscreenGl::~OffscreenGl() { Close(); }

std::string OffscreenGl::Open(engine::Engine& e, int width, int height) {
    // No display needed: SDL's EGL pbuffer driver, unless the caller chose a driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::WindowOptions options;
    options.width = width;
    options.height = height;
    options.vsync = false;
    std::string why;
    if (!window->Open(options, std::nullopt, false, &why)) {
        return why.empty() ? "the window did not open" : why;
    }
    engine = &e;
    glm::ivec2 d = window->DrawableSize();
    engine::Screen::SetSize(d.x, d.y);
    renderer = &e.Service<engine::Renderer>();
    if (!renderer->Ready()) {
        ADD_FAILURE() << "the renderer starts in a working context";
        return "the renderer did not start in the new context";
    }
    e.SetRendering(true);
    return {};
}

void OffscreenGl::Close() {
    // The renderer goes first, while the context its GL objects belong to still exists. Clearing
    // the pointer lets the destructor call Close() again without a second shutdown.
    if (renderer) renderer->Shutdown();
    renderer = nullptr;
    if (window) window->Close();
}

Pixels OffscreenGl::RunFrame(double dt) {
    engine->Frame(dt);
    Pixels f;
    f.width = engine::Screen::Width();
    f.height = engine::Screen::Height();
    // Read before Swap(), as the back buffer's contents are undefined after presenting.
    f.rgba = renderer->ReadScreen(f.width, f.height);
    window->Swap();
    return f;
}

}  // namespace testing_support
