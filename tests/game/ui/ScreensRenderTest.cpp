// The end screens drawn by the real renderer in a GL ES context without a display: the failure
// screen with its revive and restart controls, and the level-complete screen's title sliding in
// from 300 pixels above. The pictures are saved beside this test's binary for a person to look
// at (failure_screen.png, level_complete_first_frame.png, level_complete.png).

#include "ScreenPictureTest.h"

#include "engine/render/Render.h"
#include "game/hero/Player.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using testing_support::GameHarness;
using testing_support::Pixels;
using testing_support::PixelRect;

bool Greenish(glm::vec3 c) {
    return c.g > 0.5f && c.r < 0.4f && c.b < 0.5f;
}
bool Orangeish(glm::vec3 c) {
    return c.r > 0.8f && c.g > 0.35f && c.g < 0.7f && c.b < 0.3f;
}
bool Goldish(glm::vec3 c) {
    return c.r > 0.8f && c.g > 0.65f && c.b < 0.45f;
}
bool Whiteish(glm::vec3 c) {
    return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f;
}

class ScreensRenderTest : public testing_support::ScreenPictureTest {};

TEST_F(ScreensRenderTest, TheFailureScreenShowsItsReviveAndRestartControls) {
    h.StartAtLevel(6);
    h.LoadGame();
    Frame();
    Player::instance->GameOver();
    Frame();
    Pixels p = Frame("failure_screen.png");
    EXPECT_GT(p.Share(PixelRect(h.Object("Revive")), Greenish), 0.5);
    EXPECT_GT(p.Share(PixelRect(h.Object("RestartButton")), Orangeish), 0.5);
    EXPECT_GT(p.Share(PixelRect(h.Object("Revive")), Whiteish), 0.02) << "its caption";
}

TEST_F(ScreensRenderTest, TheLevelCompleteTitleSlidesInFromAbove) {
    h.StartAtLevel(4);
    h.LoadGame();
    engine::SceneObject& title = h.Object("finishLabel");
    const glm::ivec4 rest = PixelRect(title);
    const glm::ivec4 above = rest + glm::ivec4(0, 300, 0, 300);
    Player::instance->Finish();
    Pixels first = Frame("level_complete_first_frame.png");
    EXPECT_GT(first.Share(above, Goldish), 0.02) << "the title starts 300 pixels higher";
    EXPECT_LT(first.Share(rest, Goldish), 0.005);
    for (int i = 0; i < 45; ++i)
        Frame();
    Pixels settled = Frame("level_complete.png");
    EXPECT_GT(settled.Share(rest, Goldish), 0.02) << "and ends in its place";
    EXPECT_LT(settled.Share(above, Goldish), 0.005);
}

}  // namespace
