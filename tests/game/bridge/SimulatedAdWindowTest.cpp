// The simulated ads in a real window (SDL's offscreen driver, no display needed): a revival
// video after a failure, the coins video, and a video closed early, each clicked as a player
// clicks, with the game paused behind the ad and the ad's screen drawn over the scene.

#include "SdlClicks.h"

#include "engine/platform/DesktopNativeLayer.h"
#include "engine/platform/SimulatedAdOverlay.h"
#include "engine/platform/WindowRunner.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Renderer.h"
#include "engine/script/DebugRegistry.h"
#include "engine/store/Prefs.h"
#include "game/bridge/AdsManagerInfo.h"
#include "game/data/StoreKeys.h"
#include "game/hero/Player.h"
#include "tests/support/GameHarness.h"
#include "tests/support/NoGlContext.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using bridge_window_test::PushClick;

using testing_support::GameHarness;
using testing_support::Hero;

glm::vec4 PixelAt(const std::vector<uint8_t>& pixels, int w, int h, glm::vec2 topLeft) {
    const int x = static_cast<int>(topLeft.x), y = h - 1 - static_cast<int>(topLeft.y);
    const uint8_t* p = &pixels[static_cast<size_t>((y * w + x) * 4)];
    return glm::vec4(p[0], p[1], p[2], p[3]);
}

TEST(SimulatedAdWindowTest, AnAdPlaysOverThePausedGameAndRewardsOnlyWhenWatched) {
    struct Case {
        const char* name;
        const char* control;  // what the player clicks to ask for the video; null: the game asks
                              // for an interstitial, as the menus do
        bool fail;            // a failure first (the revive control is on the failure screen)
        bool closeEarly;
        bool revived;
        int coins;
    };
    const Case cases[] = {
        {"revive watched to the end", "Revive", true, false, true, 0},
        {"revive closed early", "Revive", true, true, false, 0},
        {"coins watched to the end", "VIdeOAD", false, false, false, 100},
        {"coins closed early", "VIdeOAD", false, true, false, 0},
        // An interstitial's action runs when it closes, watched or not; it adds 1 coin here.
        {"interstitial to its end", nullptr, false, false, false, 1},
        {"interstitial closed early", nullptr, false, true, false, 1},
    };
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string why;
    if (!engine::WindowAvailable(&why))
        NO_GL_CONTEXT_SKIP_OR_FAIL(why);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness h;
        h.StartAtLevel(2);
        engine::DesktopNativeLayerSettings settings;
        settings.windowed = true;
        // Watched: short enough for a quick test; closed: long enough to be closed first.
        settings.videoSeconds = c.closeEarly ? 60.0 : 0.3;
        settings.interstitialSeconds = settings.videoSeconds;
        engine::DesktopNativeLayer& layer =
            engine::DesktopNativeLayer::Install(h.Engine(), settings);
        h.LoadGame();
        if (c.fail)
            Hero().GameOver();

        engine::WindowOptions options;
        options.width = 360;
        options.height = 640;
        options.sizeGiven = true;
        options.nativeLayer = &layer;
        options.maxFrames = 2000;  // only a fault gets here
        bool clicked = false, closed = false, sawAd = false;
        uint64_t framesAtAdStart = 0, framesAtAdEnd = 0, adPictures = 0;
        std::optional<uint64_t> adEnded;
        options.afterDraw = [&](uint64_t picture) {
            engine::Engine& engine = h.Engine();
            const int w = engine.screenWidth, hgt = engine.screenHeight;
            if (layer.Showing()) {
                if (!sawAd) {
                    sawAd = true;
                    framesAtAdStart = engine.time.frameCount;
                    // The ad's screen over the scene: a dark panel, the light close control.
                    const std::vector<uint8_t> pixels =
                        engine.Service<engine::Renderer>().ReadScreen(w, hgt);
                    const glm::vec4 close = engine::SimulatedAdOverlay::CloseControl(w, hgt);
                    EXPECT_GT(PixelAt(pixels, w, hgt, {close.x + 3, close.y + close.w / 2}).r, 200);
                    EXPECT_LT(PixelAt(pixels, w, hgt, {5, static_cast<float>(hgt) - 5}).r, 40);
                    if (const char* dir = std::getenv("RINGFALL_TEST_SHOTS"))
                        engine::ImageFile::WritePng(
                            std::filesystem::path(dir) / (std::string(c.name) + ".png"), w, hgt,
                            pixels, true);
                }
                ++adPictures;
                framesAtAdEnd = engine.time.frameCount;
                if (c.closeEarly && adPictures == 5 && !closed) {
                    const glm::vec4 box = engine::SimulatedAdOverlay::CloseControl(w, hgt);
                    PushClick({box.x + box.z / 2, box.y + box.w / 2});
                    closed = true;
                }
                return;
            }
            if (sawAd && !adEnded)
                adEnded = picture;
            if (adEnded && picture >= *adEnded + 5) {
                engine.Quit();
                return;
            }
            if (!clicked && picture >= 10 && !c.control) {
                AdsManagerInfo::Instance->AddInsertScreenAds([] {
                    Hero().coins += 1;
                    Hero().UpdateCoins();
                });
                clicked = true;
            }
            if (!clicked && picture >= 10) {
                if (std::optional<glm::vec2> at =
                        engine.Service<engine::DebugRegistry>().ResolveClick(c.control)) {
                    PushClick(*at);
                    clicked = true;
                }
            }
        };
        ASSERT_EQ(engine::RunWindowed(h.Engine(), options), 0);

        ASSERT_TRUE(sawAd);
        EXPECT_GT(adPictures, 1u);
        // While the ad played no game frame ran: the game was paused behind it.
        EXPECT_EQ(framesAtAdEnd, framesAtAdStart);
        EXPECT_EQ(Hero().Enabled(), !c.fail || c.revived);
        EXPECT_EQ(Hero().coins, c.coins);
        EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::coins, 0), c.coins);
    }
}

}  // namespace
