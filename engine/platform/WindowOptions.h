#pragma once
// How the game window opens and runs. Filled by the command line (the caller owns parsing and
// passes the values in).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct WindowSize {
    int width;
    int height;
};

struct WindowOptions {
    // Window size in screen units; `sizeGiven` (a --window value) wins over the remembered size.
    int width = 540;
    int height = 960;
    bool sizeGiven = false;
    bool fullscreen = false;
    std::string title = "Ringfall";
    // Where the window's size and position are remembered between runs ("window.ini");
    // empty: nothing is remembered.
    std::filesystem::path dataDir;
    bool vsync = true;
    // Non-empty: draw `screenshotFrames` frames of `screenshotFrameSeconds` each, save the
    // last one as a PNG here, and stop.
    std::filesystem::path screenshot;
    int screenshotFrames = 3;
    double screenshotFrameSeconds = 1.0 / 60.0;
    // The share of the window's resolution (per side) the 3D scene is drawn at, 0.25 to 1; the
    // UI always draws at full resolution. 0: chosen from the window's size
    // (Renderer::AutomaticRenderScale), again on every resize.
    float renderScale = 0.0f;
    // Stop after this many frames (0: run until the window closes or the game quits).
    uint64_t maxFrames = 0;
    // Non-null: told every frame's length before the frame runs (a session recording).
    class SessionRecorder* recorder = nullptr;
    // Non-null: the desktop native layer whose simulated ads the window plays, draws and lets
    // the player close. While one plays the game is paused, as behind an ad on a phone.
    class DesktopNativeLayer* nativeLayer = nullptr;
    // The pause screen's texts: shown while nobody can see or touch the game (focus lost,
    // minimised) and afterwards until a tap, a click, Space or Enter goes on. Empty texts still
    // dim the picture.
    std::string pausedTitle;
    std::string pausedHint;
    // Non-empty: called after each picture is drawn (a frame, a moment of an ad or the pause
    // screen while the game is paused), before it is shown, with the number of pictures drawn so
    // far. Tests drive a window session with it: they push SDL events and read the screen.
    std::function<void(uint64_t pictures)> afterDraw;

    static constexpr int kMaxSide = 16384;
};

// Parses "WxH" (for example "540x960"); on failure returns nothing and says why.
std::optional<WindowSize> ParseWindowSize(std::string_view text, std::string* error = nullptr);

}  // namespace engine
