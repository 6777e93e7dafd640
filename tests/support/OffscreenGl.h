#pragma once
// A real GL ES 3.0 context without a display (SDL's offscreen driver, unless the caller chose
// another with SDL_VIDEODRIVER) and the current engine's renderer drawing into it, for tests
// that look at pixels. Open() says why not when no context can be made, so the test can end
// with NO_GL_CONTEXT_SKIP_OR_FAIL (tests/support/NoGlContext.h).

#include "engine/core/Engine.h"
#include "tests/support/Pixels.h"

#include <memory>
#include <string>

namespace engine {
class Renderer;
class SdlWindow;
}  // namespace engine

namespace testing_support {

class OffscreenGl {
public:
    OffscreenGl();
    ~OffscreenGl();  // shuts the renderer down and closes the window

    // Opens a width × height window, sizes the engine's screen to its drawable and starts the
    // engine's renderer with rendering on. Empty on success, else why not. A renderer that does
    // not start in the context it got is a fault, not a missing context: that also fails the
    // running test.
    std::string Open(engine::Engine& engine, int width, int height);
    void Close();

    // Runs one frame of `dt`, reads the screen and presents it.
    Pixels RunFrame(double dt);

    engine::Renderer& GetRenderer() { return *renderer; }
    // The window itself, for tests that close and reopen it (a new context for the renderer).
    engine::SdlWindow& Window() { return *window; }

private:
    std::unique_ptr<engine::SdlWindow> window;
    engine::Engine* engine = nullptr;
    engine::Renderer* renderer = nullptr;
};

}  // namespace testing_support
