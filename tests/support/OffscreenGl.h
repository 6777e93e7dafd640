#pragma once
// A real GL ES 3.0 context without a display (SDL's offscreen driver, unless the caller chose
// another with SDL_VIDEODRIVER) and the current engine's renderer drawing into it, for tests
// that look at pixels. Open() says why not when no context can be made, so the test can skip.

#include "engine/core/Engine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
    // engine's renderer with rendering on. Empty on success, else why not.
    std::string Open(engine::Engine& engine, int width, int height);
    void Close();

    // Runs one frame of `dt`, reads the screen (RGBA, bottom row first) and presents it.
    struct Frame {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;
    };
    Frame RunFrame(double dt);

    engine::Renderer& GetRenderer() { return *renderer; }

private:
    std::unique_ptr<engine::SdlWindow> window;
    engine::Engine* engine = nullptr;
    engine::Renderer* renderer = nullptr;
};

}  // namespace testing_support
