#include "engine/platform/SdlWindow.h"

#include "engine/core/Log.h"
#include "engine/render/GraphicsContext.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <string_view>

namespace engine {
namespace {

// The remembered position is used only when the window's centre lies on a display.
bool OnSomeDisplay(const WindowGeometry& g) {
    int displays = SDL_GetNumVideoDisplays();
    for (int i = 0; i < displays; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(i, &r) != 0)
            continue;
        int cx = g.x + g.width / 2, cy = g.y + g.height / 2;
        if (cx >= r.x && cx < r.x + r.w && cy >= r.y && cy < r.y + r.h)
            return true;
    }
    return false;
}

}  // namespace

bool SdlWindow::Open(const WindowOptions& options, const std::optional<WindowGeometry>& remembered,
                     bool hidden, std::string* error) {
    Close();
    auto fail = [&](const std::string& why) {
        Log::Errorf("Window: {}", why);
        if (error)
            *error = why;
        Close();
        return false;
    };
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return fail(std::string("cannot start SDL video: ") + SDL_GetError());
    }
    videoStarted = true;

    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    int w = options.width, h = options.height;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    bool fullscreen = options.fullscreen;
    if (remembered) {
        if (!options.sizeGiven) {
            w = remembered->width;
            h = remembered->height;
        }
        WindowGeometry at = *remembered;
        at.width = w;
        at.height = h;
        if (OnSomeDisplay(at)) {
            x = remembered->x;
            y = remembered->y;
        }
        fullscreen = fullscreen || remembered->fullscreen;
    }
    uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window = SDL_CreateWindow(options.title.c_str(), x, y, w, h, flags);
    if (!window)
        return fail(std::string("cannot create the window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(window, 90, 160);
    context = SDL_GL_CreateContext(window);
    if (!context) {
        return fail(std::string("cannot create a GL ES 3.0 context: ") + SDL_GetError());
    }
    if (SDL_GL_MakeCurrent(window, context) != 0) {
        return fail(std::string("cannot make the GL context current: ") + SDL_GetError());
    }
    GraphicsContext::Begin();
    vsync = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync)
        SDL_GL_SetSwapInterval(0);
    // Without a display there is nothing to wait for: the loop paces itself instead.
    const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    offscreen = driver == "offscreen" || driver == "dummy";
    if (offscreen)
        vsync = false;
    NoteWindowedGeometry();
    wantsFullscreen = fullscreen;
    if (!hidden)
        Show();
    return true;
}

void SdlWindow::Show() {
    if (!window)
        return;
    SDL_ShowWindow(window);
    if (wantsFullscreen)
        SetFullscreen(true);
    glm::ivec2 d = DrawableSize();
    Log::Infof("Window: {}x{} ({}x{} pixels) on '{}', {}, vsync {}", WindowSize().x,
               WindowSize().y, d.x, d.y, SDL_GetCurrentVideoDriver(),
               reinterpret_cast<const char*>(glGetString(GL_VERSION)), vsync ? "on" : "off");
}

void SdlWindow::Close() {
    if (context) {
        GraphicsContext::End();
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
        context = nullptr;
    }
    if (window) {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    if (videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted = false;
    }
}

uint32_t SdlWindow::Id() const {
    return window ? SDL_GetWindowID(window) : 0;
}

void SdlWindow::Swap() {
    SDL_GL_SwapWindow(window);
    // Without a display the swap of the offscreen surface is no swap at all: nothing retires
    // the frame, and the software driver keeps every frame's work and memory (about a
    // megabyte a frame; a flush alone halves it). Waiting for the frame lets it go; there is
    // no display to keep pace with anyway.
    if (offscreen)
        glFinish();
}

glm::ivec2 SdlWindow::WindowSize() const {
    int w = 0, h = 0;
    if (window)
        SDL_GetWindowSize(window, &w, &h);
    return {w, h};
}

glm::ivec2 SdlWindow::DrawableSize() const {
    int w = 0, h = 0;
    if (window)
        SDL_GL_GetDrawableSize(window, &w, &h);
    return {std::max(w, 1), std::max(h, 1)};
}

bool SdlWindow::Fullscreen() const {
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlWindow::SetFullscreen(bool on) {
    if (!window || on == Fullscreen())
        return;
    if (on)
        NoteWindowedGeometry();
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warningf("Window: cannot {} fullscreen: {}", on ? "enter" : "leave", SDL_GetError());
        return;
    }
    if (!on) {
        SDL_SetWindowSize(window, windowed.width, windowed.height);
        SDL_SetWindowPosition(window, windowed.x, windowed.y);
    }
}

void SdlWindow::NoteWindowedGeometry() {
    if (!window || Fullscreen())
        return;
    uint32_t flags = SDL_GetWindowFlags(window);
    if (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED))
        return;
    SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
    SDL_GetWindowSize(window, &windowed.width, &windowed.height);
}

WindowGeometry SdlWindow::Geometry() const {
    WindowGeometry g = windowed;
    g.fullscreen = Fullscreen();
    return g;
}

}  // namespace engine
