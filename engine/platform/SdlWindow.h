#pragma once
// The SDL2 window with its GL ES 3.0 context (RAII): opening makes the context current and
// marks it in GraphicsContext; closing ends it and destroys both. Keeps the last windowed size
// and position so leaving fullscreen, and the next run, restore them.

#include "engine/platform/WindowGeometry.h"
#include "engine/platform/WindowOptions.h"

#include <glm/glm.hpp>

#include <cstdint>

#include <optional>
#include <string>

// SDL's window type; SDL itself stays in SdlWindow.cpp.
struct SDL_Window;

namespace engine {

class SdlWindow {
public:
    SdlWindow() = default;
    ~SdlWindow() { Close(); }
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Opens the window (hidden: for probing) and its context; on failure logs why (also into
    // `error`) and leaves nothing open.
    bool Open(const WindowOptions& options, const std::optional<WindowGeometry>& remembered,
              bool hidden = false, std::string* error = nullptr);
    void Close();
    bool IsOpen() const { return window != nullptr; }
    // Shows a window opened hidden, fullscreen when it was asked for or remembered so, and
    // logs what was opened (Open does this itself unless hidden).
    void Show();

    uint32_t Id() const;
    glm::ivec2 WindowSize() const;
    glm::ivec2 DrawableSize() const;
    bool Fullscreen() const;
    void SetFullscreen(bool on);
    void ToggleFullscreen() { SetFullscreen(!Fullscreen()); }
    // Remembers the current windowed size and position (call on moves and resizes).
    void NoteWindowedGeometry();
    // What to remember for the next run.
    WindowGeometry Geometry() const;
    // Whether swaps wait for the display (false when the driver refuses).
    bool Vsync() const { return vsync; }
    void Swap();

private:
    SDL_Window* window = nullptr;
    void* context = nullptr;  // the SDL_GLContext
    bool videoStarted = false;
    bool vsync = false;
    bool wantsFullscreen = false;
    bool offscreen = false;         // SDL's offscreen or dummy driver: no display behind the window
    bool windowManager = true;      // one frames the window and carries out fullscreen
    bool manualFullscreen = false;  // covering the display by itself (no window manager)
    ScreenRect wantedClient;        // where the client area was asked to open
    WindowGeometry windowed;

    void PlaceClientArea();
};

}  // namespace engine
