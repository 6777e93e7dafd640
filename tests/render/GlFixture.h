#pragma once
// A real GL ES 3.0 context without a display (SDL's offscreen driver, or the X server in
// DISPLAY), a renderer on a fresh engine, and pixel reading. Tests skip, saying why, only when
// no context can be made at all.

#include "engine/platform/SdlWindow.h"
#include "engine/render/Render.h"
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace render_test {

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // bottom row first
    glm::vec4 At(int x, int yFromBottom) const {
        size_t i = (static_cast<size_t>(yFromBottom) * width + x) * 4;
        return glm::vec4(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]) / 255.0f;
    }
    // Pixels in [x0, x1) × [y0, y1) (bottom-left origin) for which `pred` holds.
    template <typename Pred>
    int Count(int x0, int y0, int x1, int y1, Pred pred) const {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
                if (pred(At(x, y)))
                    ++n;
            }
        }
        return n;
    }
};

class GlFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 960;

    testing_support::EngineHarness h{engine::EngineSettings{7, 0.02f, kWidth, kHeight}};
    engine::SdlWindow window;
    engine::Renderer* renderer = nullptr;

    void SetUp() override {
        // No display needed: SDL's EGL pbuffer driver, unless the caller chose a driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.vsync = false;
        std::string why;
        if (!window.Open(options, std::nullopt, false, &why)) {
            GTEST_SKIP() << "no GL ES 3.0 context can be made here: " << why;
        }
        glm::ivec2 d = window.DrawableSize();
        engine::Screen::SetSize(d.x, d.y);
        renderer = &h.Engine().Service<engine::Renderer>();
        ASSERT_TRUE(renderer->Ready()) << "the renderer starts in a working context";
        h.Engine().SetRendering(true);
    }
    void TearDown() override {
        if (renderer)
            renderer->Shutdown();
        window.Close();
    }
    Pixels Frame(double dt = 1.0 / 60.0) {
        h.Engine().Frame(dt);
        Pixels p;
        p.width = engine::Screen::Width();
        p.height = engine::Screen::Height();
        p.rgba = renderer->ReadScreen(p.width, p.height);
        window.Swap();
        return p;
    }
};

}  // namespace render_test
