#pragma once
// A real GL ES 3.0 context without a display (SDL's offscreen driver, or the X server in
// DISPLAY) and a renderer on a fresh engine. When no context can be made at all, tests skip,
// saying why, or fail under CI=true.

#include "engine/platform/SdlWindow.h"
#include "engine/render/Render.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/NoGlContext.h"
#include "tests/support/OffscreenGl.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

#include <string>

namespace render_test {

using testing_support::Pixels;

class GlFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 960;

    testing_support::EngineHarness h{engine::EngineSettings{7, 0.02f, kWidth, kHeight}};
    testing_support::OffscreenGl gl;
    engine::SdlWindow& window = gl.Window();
    engine::Renderer* renderer = nullptr;

    void SetUp() override {
        if (std::string why = gl.Open(h.Engine(), kWidth, kHeight); !why.empty())
            NO_GL_CONTEXT_SKIP_OR_FAIL(why);
        renderer = &gl.GetRenderer();
    }
    Pixels Frame(double dt = 1.0 / 60.0) { return gl.RunFrame(dt); }
};

}  // namespace render_test
