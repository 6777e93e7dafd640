#pragma once
// What the screen picture tests share: the game in an offscreen GL ES context of a portrait
// 540x960, frames of 0.02 s, and pictures saved beside the test's binary (SCREENS_SHOT_DIR) as
// the player sees them: opaque, since the window shows no alpha.

#include "engine/core/SceneObject.h"
#include "engine/render/ImageFile.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/GameHarness.h"
#include "tests/support/NoGlContext.h"
#include "tests/support/OffscreenGl.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace testing_support {

inline constexpr int kScreenWidth = 540;
inline constexpr int kScreenHeight = 960;
inline constexpr double kScreenFrameSeconds = 0.02;

// Screen rectangle of a UI element (x0, y0, x1, y1 in pixels, bottom-left origin), shrunk by
// `inset` pixels on every side so a rim or a rounded edge does not count.
inline glm::ivec4 PixelRect(engine::SceneObject& o, int inset = 0) {
    glm::vec3 c[4];
    o.GetTransformAs<engine::RectTransform>().GetWorldCorners(c);
    return {static_cast<int>(c[0].x) + inset, static_cast<int>(c[0].y) + inset,
            static_cast<int>(c[2].x) - inset, static_cast<int>(c[2].y) - inset};
}

class ScreenPictureTest : public ::testing::Test {
protected:
    GameHarness h;
    OffscreenGl gl;

    void SetUp() override {
        if (std::string why = gl.Open(h.Engine(), kScreenWidth, kScreenHeight); !why.empty())
            NO_GL_CONTEXT_SKIP_OR_FAIL(why);
    }
    // Runs one frame and reads it back; `saveAs` names the PNG it is also saved as.
    Pixels Frame(const char* saveAs = nullptr) {
        Pixels p = gl.RunFrame(kScreenFrameSeconds);
        if (saveAs) {
            std::vector<uint8_t> opaque = p.rgba;
            for (size_t a = 3; a < opaque.size(); a += 4)
                opaque[a] = 255;
            engine::ImageFile::WritePng(std::filesystem::path(SCREENS_SHOT_DIR) / saveAs, p.width,
                                        p.height, opaque, true);
        }
        return p;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
};

}  // namespace testing_support
