#pragma once
// The windowed frame loop: the SDL window, the GL ES renderer, input from the mouse, touches and
// keys, and the engine's frame with rendering on.
//
// While the window is minimised (or the app is in the background) no frame runs; focus loss
// pauses the game too. On resuming, the frame clock restarts, so the first frame after a pause
// is an ordinary one. F11 and Alt+Enter toggle fullscreen. The window's size and position are
// remembered in the data directory.

#include "engine/core/Engine.h"
#include "engine/platform/WindowOptions.h"

#include <memory>
#include <string>

namespace engine {

class SdlWindow;

// Whether a real display can show a GL ES 3.0 window. SDL's offscreen and dummy drivers count
// only when asked for by SDL_VIDEODRIVER (tests, screenshots without a display). Says why not.
bool WindowAvailable(std::string* reason = nullptr);

// Opens the game's window at once (remembered size and position from `options.dataDir`), on
// the same conditions as WindowAvailable but without a probe window first: a cold start opens
// one window. Null, with the reason, when there is no display or no GL ES 3.0 context (the
// failure is not logged: the caller decides what to say).
std::shared_ptr<SdlWindow> OpenGameWindow(const WindowOptions& options, std::string* reason);

// Runs `engine` in a window until the window closes, the game quits or the frames asked for
// are done. Returns 0, or 1 when the window, the renderer or the screenshot failed (logged).
// The first form opens the window itself; the second runs in one OpenGameWindow opened.
int RunWindowed(Engine& engine, const WindowOptions& options);
int RunWindowed(Engine& engine, const WindowOptions& options, SdlWindow& window);

}  // namespace engine
