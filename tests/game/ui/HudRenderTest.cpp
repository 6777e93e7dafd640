// The HUD drawn by the real renderer over the tower of every level theme: the score, the best
// label, the progress text and a chain's popups must read over any platform colour and over the
// white column. And the end of a cage level with the tower passed: the cage stands out in its
// beam and a hint says what to do.
// The pictures are saved beside this test's binary (hud_theme_<n>.png, cage_at_full.png).

#include "ScreenPictureTest.h"

#include "engine/render/Render.h"
#include "engine/store/Prefs.h"
#include "game/hero/Player.h"
#include "game/tower/Level.h"
#include "game/tower/MainCilinder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::GameHarness;
using testing_support::PixelRect;
using testing_support::Pixels;

float Luminance(glm::vec3 c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

bool Bright(const Pixels& p, int x, int y) {
    return Luminance(glm::vec3(p.At(x, y))) >= 0.92f;
}

// The share of the edge pixels of the bright (text-white) glyph strokes in `r` that have a dark
// pixel within `reach` pixels: a text with an outline has one beside nearly every stroke edge,
// bare white text over a pale background almost never.
double BrightEdgesWithDarkBeside(const Pixels& p, glm::ivec4 r, int reach = 2) {
    int edges = 0, rimmed = 0;
    for (int y = std::max(1, r.y); y < std::min(p.height - 1, r.w); ++y) {
        for (int x = std::max(1, r.x); x < std::min(p.width - 1, r.z); ++x) {
            if (!Bright(p, x, y))
                continue;
            if (Bright(p, x - 1, y) && Bright(p, x + 1, y) && Bright(p, x, y - 1) &&
                Bright(p, x, y + 1))
                continue;  // inside a stroke
            ++edges;
            const int dark =
                p.Count(glm::ivec2(x, y), reach, [](glm::vec3 c) { return Luminance(c) < 0.35f; });
            if (dark > 0)
                ++rimmed;
        }
    }
    return edges ? static_cast<double>(rimmed) / edges : 0.0;
}

class HudRenderTest : public testing_support::ScreenPictureTest {
protected:
    // As the first drag does.
    static void HideStartMenu() {
        MainCilinder& input = *MainCilinder::instance;
        input.menuHidden = true;
        input.menu->SetActive(false);
    }
};

TEST_F(HudRenderTest, HudTextsReadOverEveryTheme) {
    const size_t themes = h.Config().levelConfig.themes.size();
    ASSERT_GT(themes, 0u);
    constexpr int32_t kPassed = 4;
    for (size_t theme = 0; theme < themes; ++theme) {
        SCOPED_TRACE("theme " + std::to_string(theme));
        h.StartAtLevel(static_cast<int32_t>(theme));
        h.LoadGame();
        Level& level = h.Tower();
        Player& hero = *Player::instance;
        // Some way down, where the column stands behind the HUD for the rest of the level.
        hero.isMovie = true;
        // The platforms above gone at once (no flying pieces to stand in front of the HUD).
        for (int32_t k = 0; k < kPassed; ++k)
            engine::Destroy(*level.platfroms[static_cast<size_t>(k)]);
        level.targetPlatform = kPassed;
        level.percentLabel->text = "12% 完成率";
        hero.GetTransform().SetPosition(level.GetPlatformPosition(kPassed) +
                                        glm::vec3(0.0f, 1.2f, -1.5f));
        hero.UpdateCameraPosition();
        HideStartMenu();
        Frames(2);
        // A chain of three, one platform a frame apart.
        for (int k = 1; k <= 3; ++k) {
            hero.AddScore(k * 10);
            Frames(3);
        }
        const std::string file = "hud_theme_" + std::to_string(theme) + ".png";
        Pixels p = Frame(file.c_str());
        for (const char* label : {"scoreLabel", "percentLabel"}) {
            SCOPED_TRACE(label);
            const double edged = BrightEdgesWithDarkBeside(p, PixelRect(h.Object(label)));
            RecordProperty(file + "." + label, std::to_string(edged));
            EXPECT_GT(edged, 0.6) << "white glyphs carry a dark edge";
        }
    }
}

TEST_F(HudRenderTest, TheCageStandsOutOnceTheTowerIsPassed) {
    constexpr int32_t kCageLevel = 9;
    h.StartAtLevel(kCageLevel);
    engine::Prefs::SetInt("freedom" + std::to_string(kCageLevel), 1);  // no opening sequence
    Level& level = h.LoadGame();
    Player& hero = *Player::instance;
    hero.isMovie = true;
    // Every platform passed, gone at once (no flying pieces to wait for); the end platform's
    // smash only rewrites the progress text.
    for (int32_t k = 0; k < level.last; ++k)
        engine::Destroy(*level.platfroms[static_cast<size_t>(k)]);
    level.targetPlatform = level.last;
    level.KillPlatform(false, false);
    // The hero a bounce above the end platform, the camera following.
    hero.GetTransform().SetPosition(level.GetPlatformPosition(level.last) +
                                    glm::vec3(0.0f, 1.2f, -1.5f));
    hero.UpdateCameraPosition();
    HideStartMenu();
    Frames(3);
    Pixels p = Frame("cage_at_full.png");
    EXPECT_EQ(level.percentLabel->text, "100% 完成率");
    // The hint in its gold, rimmed like every HUD text.
    EXPECT_GT(p.Share(PixelRect(h.Object("cageHint")),
                      [](glm::vec3 c) { return c.r > 0.8f && c.g > 0.65f && c.b < 0.45f; }),
              0.05);
    EXPECT_GT(BrightEdgesWithDarkBeside(p, PixelRect(h.Object("percentLabel"))), 0.6);
}

}  // namespace
