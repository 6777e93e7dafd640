// The pause screen in a real window (SDL's offscreen driver, no display needed): losing the
// focus stops the game and shows "已暂停" over a dimmed picture; getting the focus back keeps it
// paused; only a click goes on, and that click does nothing else in the game.

#include "SdlClicks.h"

#include "engine/input/Input.h"
#include "engine/platform/WindowRunner.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Renderer.h"
#include "game/tower/MainCilinder.h"
#include "tests/support/GameHarness.h"
#include "tests/support/NoGlContext.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using bridge_window_test::PushClick;

using testing_support::GameHarness;

void PushWindowEvent(SDL_WindowEventID what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    e.window.event = what;
    SDL_PushEvent(&e);
}

// Mean brightness (0..255) of the rows [y0, y1) from the top.
double MeanBrightness(const std::vector<uint8_t>& rgba, int w, int h, int y0, int y1) {
    double sum = 0;
    long n = 0;
    for (int y = y0; y < y1; ++y) {
        const int row = h - 1 - y;
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &rgba[static_cast<size_t>((row * w + x) * 4)];
            sum += (p[0] + p[1] + p[2]) / 3.0;
            ++n;
        }
    }
    return n ? sum / n : 0.0;
}

void SaveShot(const char* name, const std::vector<uint8_t>& rgba, int w, int h) {
    if (const char* dir = std::getenv("RINGFALL_TEST_SHOTS"))
        engine::ImageFile::WritePng(std::filesystem::path(dir) / name, w, h, rgba, true);
}

TEST(PauseWindowTest, FocusLossPausesUnderThePauseScreenUntilAClickGoesOn) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string why;
    if (!engine::WindowAvailable(&why))
        NO_GL_CONTEXT_SKIP_OR_FAIL(why);
    GameHarness h;
    h.StartAtLevel(2);
    h.LoadGame();

    engine::WindowOptions options;
    options.width = 360;
    options.height = 640;
    options.sizeGiven = true;
    options.pausedTitle = "已暂停";
    options.pausedHint = "点击屏幕继续";
    options.maxFrames = 600;  // only a fault gets here
    enum class Stage { Playing, FocusLost, FocusBack, GoingOn } stage = Stage::Playing;
    uint64_t framesAtPause = 0;
    double topBefore = 0.0, topPaused = 0.0;  // mean brightness of the top quarter
    int picturesPaused = 0, framesAfter = 0;
    bool pointerSeen = false;
    options.afterDraw = [&](uint64_t picture) {
        engine::Engine& engine = h.Engine();
        const int w = engine.screenWidth, hgt = engine.screenHeight;
        const auto screen = [&] { return engine.Service<engine::Renderer>().ReadScreen(w, hgt); };
        switch (stage) {
            case Stage::Playing:
                if (picture < 10)
                    return;
                {
                    const std::vector<uint8_t> pixels = screen();
                    topBefore = MeanBrightness(pixels, w, hgt, 0, hgt / 4);
                    SaveShot("pause_before.png", pixels, w, hgt);
                }
                framesAtPause = engine.time.frameCount;
                PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
                stage = Stage::FocusLost;
                return;
            case Stage::FocusLost: {
                // The pause screen, drawn once, with no frame run since.
                ++picturesPaused;
                EXPECT_EQ(engine.time.frameCount, framesAtPause);
                const std::vector<uint8_t> pixels = screen();
                topPaused = MeanBrightness(pixels, w, hgt, 0, hgt / 4);
                SaveShot("pause_screen.png", pixels, w, hgt);
                PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
                stage = Stage::FocusBack;
                return;
            }
            case Stage::FocusBack:
                // Back in focus: still paused, the pause screen drawn again.
                ++picturesPaused;
                EXPECT_EQ(engine.time.frameCount, framesAtPause);
                PushClick({static_cast<float>(w) / 2, static_cast<float>(hgt) * 0.6f});
                stage = Stage::GoingOn;
                return;
            case Stage::GoingOn:
                pointerSeen =
                    pointerSeen || engine::Input::PointerDown() || engine::Input::PointerHeld();
                if (++framesAfter >= 5)
                    engine.Quit();
                return;
        }
    };
    ASSERT_EQ(engine::RunWindowed(h.Engine(), options), 0);
    EXPECT_EQ(stage, Stage::GoingOn);
    EXPECT_EQ(picturesPaused, 2) << "one picture at the pause, one when the focus came back";
    EXPECT_EQ(h.Engine().time.frameCount, framesAtPause + 5) << "frames again after the click";
    // The dimmed picture: the top of the screen (the HUD over the tower) darker than it was.
    EXPECT_LT(topPaused, topBefore * 0.6);
    EXPECT_FALSE(pointerSeen) << "the click that goes on reaches nothing in the game";
    EXPECT_FALSE(MainCilinder::instance->menuHidden);
}

}  // namespace
