#include "engine/platform/SdlWindow.h"

#include "engine/core/Log.h"
#include "engine/platform/SoftwareRasterizer.h"
#include "engine/render/GraphicsContext.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

#include <algorithm>
#include <string_view>
#include <vector>

namespace engine {
namespace {

// How long a shown window waits for a window manager to put its frame around it.
constexpr uint32_t kFrameWaitMs = 300;

// The usable area of every display (without panels and docks), the primary one first.
std::vector<ScreenRect> UsableDisplayAreas() {
    std::vector<ScreenRect> out;
    const int displays = SDL_GetNumVideoDisplays();
    for (int i = 0; i < displays; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) != 0 && SDL_GetDisplayBounds(i, &r) != 0)
            continue;
        out.push_back({r.x, r.y, r.w, r.h});
    }
    return out;
}

// Whether a window manager runs (one that frames windows and carries out fullscreen requests).
// On X11 a conforming one announces itself on the root window; other systems always have one.
bool HasWindowManager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return true;
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int rc = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                      XA_WINDOW, &type, &format, &count, &after, &data);
    const bool found = rc == Success && data && count == 1;
    if (data)
        XFree(data);
    return found;
#else
    (void)window;
    return true;
#endif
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
    // Before SDL loads the GL driver, which reads it when it starts.
    SoftwareRasterizer::ChooseThreads();
    SoftwareRasterizer::ChooseVectorWidth();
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

    // Without a display (SDL's offscreen or dummy driver) nothing limits the window's size.
    const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    offscreen = driver == "offscreen" || driver == "dummy";
    const ScreenRect place = WindowGeometry::Place(
        options, remembered, offscreen ? std::vector<ScreenRect>{} : UsableDisplayAreas());
    const bool fullscreen = options.fullscreen || (remembered && remembered->fullscreen);
    uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // Created hidden and shown by Show(), which puts the client area where it was asked for.
    flags |= SDL_WINDOW_HIDDEN;
    window =
        SDL_CreateWindow(options.title.c_str(), place.x, place.y, place.width, place.height, flags);
    if (!window)
        return fail(std::string("cannot create the window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(window, WindowGeometry::kMinWidth, WindowGeometry::kMinHeight);
    wantedClient = place;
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
    if (offscreen)
        vsync = false;
    windowed = {place.x, place.y, place.width, place.height, false};
    wantsFullscreen = fullscreen;
    if (!hidden)
        Show();
    return true;
}

void SdlWindow::Show() {
    if (!window)
        return;
    SDL_ShowWindow(window);
    windowManager = !offscreen && HasWindowManager(window);
    if (windowManager)
        PlaceClientArea();
    NoteWindowedGeometry();
    if (wantsFullscreen)
        SetFullscreen(true);
    glm::ivec2 d = DrawableSize();
    Log::Infof("Window: {}x{} ({}x{} pixels) on '{}', {}, vsync {}", WindowSize().x, WindowSize().y,
               d.x, d.y, SDL_GetCurrentVideoDriver(),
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

void SdlWindow::PlaceClientArea() {
    // A window manager may put its frame, not the client area, at the position the window was
    // created with, which would move the window down by its title bar on every run. Once the
    // frame is there, the client area is moved where it was asked for (SDL moves the frame so
    // that the client area lands there).
    const uint32_t until = SDL_GetTicks() + kFrameWaitMs;
    int x = 0, y = 0, top = 0;
    do {
        SDL_PumpEvents();
        SDL_GetWindowPosition(window, &x, &y);
        if (SDL_GetWindowBordersSize(window, &top, nullptr, nullptr, nullptr) == 0 && top > 0)
            break;
        SDL_Delay(10);
    } while (!SDL_TICKS_PASSED(SDL_GetTicks(), until));
    if (x != wantedClient.x || y != wantedClient.y) {
        SDL_SetWindowPosition(window, wantedClient.x, wantedClient.y);
        SDL_PumpEvents();
    }
}

bool SdlWindow::Fullscreen() const {
    return window &&
           (manualFullscreen || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0);
}

void SdlWindow::SetFullscreen(bool on) {
    if (!window || on == Fullscreen())
        return;
    if (on)
        NoteWindowedGeometry();
    if (!windowManager && !offscreen) {
        // Nobody carries out a fullscreen request: the window itself covers its display, with
        // no frame to hide, and goes back to its windowed place afterwards.
        const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
        SDL_Rect bounds;
        if (on && SDL_GetDisplayBounds(display, &bounds) == 0) {
            manualFullscreen = true;
            SDL_SetWindowPosition(window, bounds.x, bounds.y);
            SDL_SetWindowSize(window, bounds.w, bounds.h);
        } else if (!on) {
            manualFullscreen = false;
            SDL_SetWindowSize(window, windowed.width, windowed.height);
            SDL_SetWindowPosition(window, windowed.x, windowed.y);
        }
        SDL_PumpEvents();
        return;
    }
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
