#include "engine/platform/WindowRunner.h"

#include "engine/core/Log.h"
#include "engine/core/QuietStderr.h"
#include "engine/core/Screen.h"
#include "engine/core/UriLauncher.h"
#include "engine/input/Input.h"
#include "engine/platform/PauseOverlay.h"
#include "engine/platform/SdlEventTranslator.h"
#include "engine/platform/SdlWindow.h"
#include "engine/platform/SimulatedAdOverlay.h"
#include "engine/render/ImageFile.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/Renderer.h"
#include "engine/script/SessionRecorder.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

constexpr double kLongestFrameSeconds = 0.25;  // a longer gap (a drag of the window) counts as this
// A shorter frame (the first one, right after the clock starts) counts as the shortest a script
// may replay, so that a recording of the session replays.
constexpr double kShortestFrameSeconds = kMinFrameSeconds;
constexpr double kPacedFrameSeconds = 1.0 / 60.0;  // without vsync

bool HeadlessDriver(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                      std::strcmp(driver, "evdev") == 0);
}

class Clock {
public:
    Clock() : frequency(static_cast<double>(SDL_GetPerformanceFrequency())) { Restart(); }
    void Restart() { last = SDL_GetPerformanceCounter(); }
    double Lap() {
        uint64_t now = SDL_GetPerformanceCounter();
        double seconds = static_cast<double>(now - last) / frequency;
        last = now;
        return seconds;
    }
    double Peek() const {
        return static_cast<double>(SDL_GetPerformanceCounter() - last) / frequency;
    }

private:
    double frequency;
    uint64_t last = 0;
};

// One run of the loop; members are what the event handling changes.
class Loop {
public:
    Loop(Engine& engine, const WindowOptions& options, SdlWindow& window)
        : engine(engine),
          options(options),
          window(window),
          input(engine.Service<InputSystem>()),
          translator(input),
          pauseScreen(engine, options.pausedTitle, options.pausedHint) {}

    int Run(Renderer& renderer);

private:
    void Resized();
    void HandleWindowEvent(const SDL_WindowEvent& e);
    void HandleEvent(const SDL_Event& e);
    bool AdShowing() const { return options.nativeLayer && options.nativeLayer->Showing(); }
    // While an ad plays it takes the pointer and the Back key; false for other events.
    bool HandleAdEvent(const SDL_Event& e);
    void PlayAd(Renderer& renderer);
    void Pause();
    void Resume();
    bool Paused() const { return minimised || unfocused || background; }
    // Back in sight after a pause, the game waits for the player: a tap, a click, Space or Enter
    // goes on (and does nothing else). True when `e` was such an event.
    bool HandleReturnEvent(const SDL_Event& e);
    // Draws the paused game under the pause screen, when visible and something changed.
    void ShowPauseScreen(Renderer& renderer);
    int SaveScreenshot(Renderer& renderer);
    // Swaps the window's buffers; the first presented frame is logged, the mark a start-up
    // timing waits for.
    void Present();

    Engine& engine;
    const WindowOptions& options;
    SdlWindow& window;
    InputSystem& input;
    SdlEventTranslator translator;
    PauseOverlay pauseScreen;
    Clock clock;
    uint64_t pictures = 0;
    // A pause has begun and the player has not yet come back to it.
    bool awaitingReturn = false;
    // The pause screen must be drawn again (it began, or the window was uncovered or resized).
    bool pausePictureDue = false;
    bool running = true;
    bool minimised = false;
    bool unfocused = false;
    bool background = false;
    bool presented = false;
};

void Loop::Present() {
    window.Swap();
    if (!presented) {
        presented = true;
        Log::Info("Window: first frame presented");
    }
}

void Loop::Resized() {
    glm::ivec2 d = window.DrawableSize();
    translator.SetSizes(window.WindowSize(), d);
    Screen::SetSize(d.x, d.y);
    if (Renderer* renderer = Renderer::Find(engine)) {
        renderer->SetRenderScale(options.renderScale > 0
                                     ? options.renderScale
                                     : Renderer::AutomaticRenderScale(d.x, d.y));
    }
}

void Loop::Pause() {
    translator.ReleaseAll();
    // An ad in front pauses the game by itself and stays in charge when the player returns.
    if (!options.screenshot.empty() || AdShowing())
        return;
    awaitingReturn = true;
    pausePictureDue = true;
    pauseScreen.SetShown(true);
}

void Loop::Resume() {
    clock.Restart();
    pausePictureDue = true;
}

bool Loop::HandleReturnEvent(const SDL_Event& e) {
    bool goOn = false;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            goOn = e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT;
            break;
        case SDL_FINGERDOWN:
            goOn = e.tfinger.touchId != SDL_MOUSE_TOUCHID;
            break;
        case SDL_KEYDOWN:
            goOn = !e.key.repeat && (e.key.keysym.scancode == SDL_SCANCODE_SPACE ||
                                     e.key.keysym.scancode == SDL_SCANCODE_RETURN ||
                                     e.key.keysym.scancode == SDL_SCANCODE_KP_ENTER);
            break;
        default:
            break;
    }
    if (!goOn)
        return false;
    awaitingReturn = false;
    pauseScreen.SetShown(false);
    clock.Restart();  // the paused time is no frame time
    return true;
}

void Loop::ShowPauseScreen(Renderer& renderer) {
    if (!pausePictureDue || minimised || background)
        return;
    pausePictureDue = false;
    renderer.Render();
    renderer.AfterGui();
    if (options.afterDraw)
        options.afterDraw(++pictures);
    Present();
}

void Loop::HandleWindowEvent(const SDL_WindowEvent& e) {
    if (e.windowID != window.Id())
        return;
    bool wasPaused = Paused();
    switch (e.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            Resized();
            window.NoteWindowedGeometry();
            pausePictureDue = true;
            break;
        case SDL_WINDOWEVENT_MOVED:
            window.NoteWindowedGeometry();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            minimised = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
            minimised = false;
            Resized();
            pausePictureDue = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A screenshot run renders whatever the window manager does with focus.
            if (options.screenshot.empty())
                unfocused = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            unfocused = false;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            running = false;
            break;
        default:
            break;
    }
    bool paused = Paused();
    if (paused && !wasPaused)
        Pause();
    if (!paused && wasPaused)
        Resume();
}

bool Loop::HandleAdEvent(const SDL_Event& e) {
    const glm::ivec2 w = window.WindowSize(), d = window.DrawableSize();
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN: {
            const glm::vec2 pixel(static_cast<float>(e.button.x) * d.x / std::max(1, w.x),
                                  static_cast<float>(e.button.y) * d.y / std::max(1, w.y));
            if (e.button.button == SDL_BUTTON_LEFT &&
                SimulatedAdOverlay::OnCloseControl(pixel, d.x, d.y))
                options.nativeLayer->CloseAd();
            return true;
        }
        case SDL_FINGERDOWN: {
            const glm::vec2 pixel(e.tfinger.x * d.x, e.tfinger.y * d.y);
            if (SimulatedAdOverlay::OnCloseControl(pixel, d.x, d.y))
                options.nativeLayer->CloseAd();
            return true;
        }
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            return true;
        case SDL_KEYDOWN:
            // The ad in front takes the Back key, as an ad's screen on a phone does: it closes.
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
                if (!e.key.repeat)
                    options.nativeLayer->CloseAd();
                return true;
            }
            return false;
        default:
            return false;
    }
}

void Loop::PlayAd(Renderer& renderer) {
    // The game is paused behind the ad: no frame runs, the last picture of the scene stays
    // under the ad's panel, and the ad plays in real time.
    options.nativeLayer->Advance(std::clamp(clock.Lap(), 0.0, kLongestFrameSeconds));
    renderer.Render();
    renderer.AfterGui();
}

void Loop::HandleEvent(const SDL_Event& e) {
    if (AdShowing() && HandleAdEvent(e))
        return;
    if (awaitingReturn && !Paused()) {
        if (HandleReturnEvent(e))
            return;
        // No frame reads input until the player goes on: moves would only pile up.
        if (e.type == SDL_MOUSEMOTION || e.type == SDL_FINGERMOTION)
            return;
    }
    switch (e.type) {
        case SDL_QUIT:
            running = false;
            return;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(e.window);
            return;
        case SDL_APP_WILLENTERBACKGROUND:
            if (!background)
                Pause();
            background = true;
            return;
        case SDL_APP_DIDENTERFOREGROUND:
            background = false;
            Resume();
            return;
        case SDL_KEYDOWN: {
            const SDL_Keysym& k = e.key.keysym;
            bool altEnter = (k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) && (k.mod & KMOD_ALT);
            if (!e.key.repeat && (k.sym == SDLK_F11 || altEnter)) {
                window.ToggleFullscreen();
                Resized();
                return;
            }
            break;
        }
        default:
            break;
    }
    translator.Translate(e);
}

int Loop::SaveScreenshot(Renderer& renderer) {
    glm::ivec2 d = window.DrawableSize();
    std::vector<uint8_t> pixels = renderer.ReadScreen(d.x, d.y);
    if (!ImageFile::WritePng(options.screenshot, d.x, d.y, pixels, true))
        return 1;
    Log::Infof("Window: screenshot of frame {} saved to '{}'", engine.time.frameCount,
               options.screenshot.string());
    return 0;
}

int Loop::Run(Renderer& renderer) {
    Resized();
    const bool screenshot = !options.screenshot.empty();
    const int shotFrames = std::max(1, options.screenshotFrames);
    uint64_t frames = 0;
    int result = 0;
    clock.Restart();
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            HandleEvent(e);
        if (!running)
            break;
        if ((Paused() || awaitingReturn) && !screenshot) {
            // Nothing runs while nobody can see or touch the game, nor until the player who
            // comes back says to go on; the pause screen is drawn only when it changed.
            ShowPauseScreen(renderer);
            SDL_WaitEventTimeout(nullptr, 100);
            continue;
        }
        if (AdShowing() && !screenshot) {
            PlayAd(renderer);
            if (options.afterDraw)
                options.afterDraw(++pictures);
            Present();
            continue;
        }
        double dt = screenshot
                        ? options.screenshotFrameSeconds
                        : std::clamp(clock.Lap(), kShortestFrameSeconds, kLongestFrameSeconds);
        if (options.recorder)
            options.recorder->BeforeFrame(dt);
        engine.Frame(dt);
        ++frames;
        if (screenshot && frames >= static_cast<uint64_t>(shotFrames)) {
            result = SaveScreenshot(renderer);
            break;
        }
        if (options.afterDraw)
            options.afterDraw(++pictures);
        Present();
        if (engine.QuitRequested())
            break;
        if (options.maxFrames && frames >= options.maxFrames)
            break;
        if (!window.Vsync() && !screenshot) {
            double left = kPacedFrameSeconds - clock.Peek();
            if (left > 0.001)
                SDL_Delay(static_cast<uint32_t>(left * 1000));
        }
    }
    return result;
}

}  // namespace

namespace {

// SDL's video started with a driver that may show windows; otherwise says why not. Leaves
// the video subsystem started only on success (the caller quits it once).
bool StartVideo(std::string* reason) {
    // SDL tries every video driver it has; one that finds no session says so on stderr (a
    // Wayland client without XDG_RUNTIME_DIR). The outcome is the caller's one line.
    bool started = false;
    {
        QuietStderr quiet;
        started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    if (!started) {
        if (reason)
            *reason = std::string("no display (") + SDL_GetError() + ")";
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    bool askedForThis = asked && driver && std::strcmp(asked, driver) == 0;
    if (HeadlessDriver(driver) && !askedForThis) {
        if (reason)
            *reason = std::string("no display (SDL found only its '") + driver + "' driver)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

}  // namespace

bool WindowAvailable(std::string* reason) {
    if (!StartVideo(reason))
        return false;
    // A hidden window proves that a GL ES 3.0 context can be made here.
    SdlWindow probe;
    WindowOptions small;
    small.width = 16;
    small.height = 16;
    std::string why;
    CapturingLog quiet;
    bool ok = probe.Open(small, std::nullopt, true, &why);
    probe.Close();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!ok && reason)
        *reason = why;
    return ok;
}

std::shared_ptr<SdlWindow> OpenGameWindow(const WindowOptions& options, std::string* reason) {
    if (!StartVideo(reason))
        return nullptr;
    auto window = std::make_shared<SdlWindow>();
    std::string why;
    bool ok = false;
    {
        CapturingLog quiet;
        QuietStderr quietDrivers;  // the GL driver's own warnings; failure is `why`
        ok = window->Open(options, WindowGeometry::Load(options.dataDir), true, &why);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);  // the window holds its own start of the subsystem
    if (!ok) {
        if (reason)
            *reason = why;
        return nullptr;
    }
    window->Show();
    return window;
}

int RunWindowed(Engine& engine, const WindowOptions& options) {
    // URIs the game opens go to the system while the window runs (one argument, no shell).
    UriLauncher& uris = engine.Service<UriLauncher>();
    uris.SetHandler([](const std::string& uri) {
        Log::Infof("Window: opening '{}'", uri);
        if (SDL_OpenURL(uri.c_str()) != 0)
            Log::Warningf("Window: the system could not open '{}': {}", uri, SDL_GetError());
    });
    struct RecordOnlyAfterwards {
        UriLauncher& uris;
        ~RecordOnlyAfterwards() { uris.SetHandler({}); }
    } restore{uris};
    SdlWindow window;
    std::optional<WindowGeometry> remembered = WindowGeometry::Load(options.dataDir);
    if (!window.Open(options, remembered))
        return 1;
    return RunWindowed(engine, options, window);
}

int RunWindowed(Engine& engine, const WindowOptions& options, SdlWindow& window) {
    int result = 1;
    {
        // Linked programs are kept beside the store, so that a later start skips compiling.
        if (!options.dataDir.empty())
            engine.Service<ProgramCache>().SetDirectory(options.dataDir / "programs");
        Renderer& renderer = engine.Service<Renderer>();
        if (renderer.Ready()) {
            engine.SetRendering(true);
            std::optional<SimulatedAdOverlay> adOverlay;
            if (options.nativeLayer)
                adOverlay.emplace(engine, *options.nativeLayer);
            Loop loop(engine, options, window);
            result = loop.Run(renderer);
            engine.SetRendering(false);
        } else {
            Log::Error("Window: the renderer could not start; closing the window");
        }
        // GL objects go while their context is still current.
        renderer.Shutdown();
    }
    if (!options.dataDir.empty() && options.screenshot.empty()) {
        window.Geometry().Save(options.dataDir);
    }
    window.Close();
    return result;
}

}  // namespace engine
