// The skin shop and the new-skin reveal drawn by the real renderer in a GL ES context without a
// display, with the skins' pictures drawn from their models. The pictures are saved beside this
// test's binary for a person to look at (shop_first_launch.png, shop_after_purchase.png,
// reveal_mid_drop.png, reveal_at_rest.png).

#include "ScreenPictureTest.h"

#include "engine/render/Render.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Image.h"
#include "game/data/StoreKeys.h"
#include "game/hero/Player.h"
#include "game/prefabs/SkinIcons.h"
#include "game/ui/MarketMenu.h"
#include "game/ui/NewSkinMenu.h"
#include "game/ui/SkinButtonCoins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using testing_support::GameHarness;
using testing_support::Hero;
using testing_support::Pixels;
using testing_support::PixelRect;

float Saturation(glm::vec3 c) {
    return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
}
// A lit skin: one channel well away from the others (not the bluish-grey slot or a grey icon).
bool Colourful(glm::vec3 c) {
    return Saturation(c) > 0.35f;
}
bool Goldish(glm::vec3 c) {
    return c.r > 0.8f && c.g > 0.6f && c.b < 0.45f;
}

class ShopRenderTest : public testing_support::ScreenPictureTest {
protected:
    void OpenShop() {
        h.Object("shopPanel").SetActive(true);
        Frame();
    }
    // The upper part of a button's icon, clear of the price and the symbol below it.
    static glm::ivec4 IconTop(int index) {
        glm::ivec4 r =
            PixelRect(MarketMenu::instance->Button(index)->GetTransform().Find("icon")->Owner());
        r.y += (r.w - r.y) * 2 / 5;
        return r;
    }
};

TEST_F(ShopRenderTest, TheShopShowsTheWornSkinInColourAndLockedSkinsGrey) {
    h.StartAtLevel(0);
    h.LoadGame();
    OpenShop();
    for (int i = 0; i < 30; ++i)
        Frame();
    Pixels p = Frame("shop_first_launch.png");
    EXPECT_GT(p.Share(IconTop(0), Colourful), 0.1) << "skin 0 in its own colours";
    for (int locked : {1, 5, 11, 12, 19}) {
        EXPECT_LT(p.Share(IconTop(locked), Colourful), 0.02) << "skin " << locked;
    }
    engine::SceneObject& selector = h.Object("selector");
    EXPECT_GT(p.Share(PixelRect(selector), Goldish), 0.1) << "the frame around skin 0";

    Hero().coins = 10000;
    MarketMenu::instance->Button(4)->GetComponent<SkinButtonCoins>()->Purchase();
    NewSkinMenu::instance->Hide();
    for (int i = 0; i < 30; ++i)
        Frame();
    Pixels bought = Frame("shop_after_purchase.png");
    EXPECT_GT(bought.Share(IconTop(4), Colourful), 0.1) << "skin 4 now in colour";
    EXPECT_GT(bought.Share(PixelRect(selector), Goldish), 0.1) << "the frame moved to skin 4";
}

TEST_F(ShopRenderTest, TheRevealDropsTheLargeIconOntoTheGlow) {
    h.StartAtLevel(3);
    h.LoadGame();
    Frame();
    NewSkinMenu::instance->Show(3);
    for (int i = 0; i < 3; ++i)
        Frame();
    Frame("reveal_mid_drop.png");  // 0.08 s in: a quarter of the screen to go
    engine::SceneObject& icon = NewSkinMenu::instance->icon->Owner();
    EXPECT_GT(icon.GetTransformAs<engine::RectTransform>().AnchoredPosition().y, 150.0f)
        << "still high above its place";
    for (int i = 0; i < 40; ++i)
        Frame();
    Pixels rest = Frame("reveal_at_rest.png");
    // Skin 3 is green: its lit faces stay green, over the gold glow and the dark backdrop.
    EXPECT_GT(rest.Share(PixelRect(icon),
                         [](glm::vec3 c) { return c.g > c.r + 0.12f && c.g > c.b + 0.12f; }),
              0.2)
        << "the large icon shows skin 3";
}

// None is drawn before the first frame shows; then a few a frame until all are there.
TEST_F(ShopRenderTest, ThePicturesAreDrawnAFewAFrameAfterTheFirstShownFrame) {
    h.LoadGame();  // and its first frame
    const UnitsConfig& skins = h.Config().skins;
    const SkinIcons& icons = *h.Content().Icons();
    EXPECT_FALSE(icons.Painted());
    EXPECT_FALSE(skins.icon[0]->texture) << "nothing drawn in the frame the player waits for";
    Frame();
    EXPECT_TRUE(skins.icon[0]->texture && skins.grey[0]->texture && skins.bigIcon[0]->texture);
    EXPECT_FALSE(skins.icon[SkinIcons::kSkinsPerFrame]->texture) << "only a few a frame";
    size_t frames = 1;
    while (!icons.Painted() && frames < skins.mesh.size())
        Frame(), ++frames;
    EXPECT_TRUE(icons.Painted());
    EXPECT_EQ(frames,
              (skins.mesh.size() + SkinIcons::kSkinsPerFrame - 1) / SkinIcons::kSkinsPerFrame);
}

// A screen that shows the pictures before they are all drawn gets every one in its first frame.
// A game of its own per case: the pictures are drawn once per content load.
TEST(SkinPictures, AScreenShowingThemGetsThemAllInItsFirstFrame) {
    struct Case {
        const char* screen;
        std::function<void(GameHarness&)> show;
    } cases[] = {
        {"the shop", [](GameHarness& h) { h.Object("shopPanel").SetActive(true); }},
        {"the reveal", [](GameHarness&) { NewSkinMenu::instance->Show(7); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        GameHarness h;
        testing_support::OffscreenGl gl;
        if (std::string why =
                gl.Open(h.Engine(), testing_support::kScreenWidth, testing_support::kScreenHeight);
            !why.empty())
            NO_GL_CONTEXT_SKIP_OR_FAIL(why);
        h.LoadGame();
        gl.RunFrame(testing_support::kScreenFrameSeconds);
        ASSERT_FALSE(h.Content().Icons()->Painted());
        c.show(h);
        gl.RunFrame(testing_support::kScreenFrameSeconds);
        const UnitsConfig& skins = h.Config().skins;
        EXPECT_TRUE(h.Content().Icons()->Painted());
        EXPECT_TRUE(skins.bigIcon[7]->texture && skins.grey.back()->texture);
    }
}

// The pictures of every skin: the icon is not empty, its grey version has the same shape but
// is desaturated and darker, and the large icon shows the same skin.
TEST_F(ShopRenderTest, EverySkinsPictureShowsTheSkinAndItsGreyVersionIsDullerAndDarker) {
    h.LoadGame();
    Frame();
    h.Content().Icons()->Need();
    Frame();
    ASSERT_TRUE(h.Content().Icons()->Painted());
    const UnitsConfig& skins = h.Config().skins;
    ASSERT_EQ(skins.icon.size(), skins.mesh.size());
    for (size_t i = 0; i < skins.icon.size(); ++i) {
        SCOPED_TRACE("skin " + std::to_string(i));
        const auto& icon = skins.icon[i]->texture;
        const auto& grey = skins.grey[i]->texture;
        const auto& big = skins.bigIcon[i]->texture;
        ASSERT_TRUE(icon && grey && big);
        EXPECT_EQ(icon->Width(), SkinIcons::iconPixels);
        EXPECT_EQ(big->Width(), SkinIcons::bigIconPixels);
        long covered = 0, greyCovered = 0;
        double light = 0, greyLight = 0, saturation = 0, greySaturation = 0;
        for (size_t p = 0; p < icon->Pixels().size(); p += 4) {
            const uint8_t* c = &icon->Pixels()[p];
            const uint8_t* g = &grey->Pixels()[p];
            const glm::vec3 cv = glm::vec3(c[0], c[1], c[2]) / 255.0f;
            const glm::vec3 gv = glm::vec3(g[0], g[1], g[2]) / 255.0f;
            if (c[3] > 128) {
                ++covered;
                light += cv.r + cv.g + cv.b;
                saturation += Saturation(cv);
            }
            if (g[3] > 128) {
                ++greyCovered;
                greyLight += gv.r + gv.g + gv.b;
                greySaturation += Saturation(gv);
            }
        }
        const long all = static_cast<long>(icon->Width()) * icon->Height();
        EXPECT_GT(covered, all / 20) << "the model fills a fair part of its icon";
        EXPECT_LT(covered, all * 9 / 10) << "on a clear ground";
        EXPECT_EQ(greyCovered, covered) << "the grey icon has the icon's shape";
        EXPECT_LT(greyLight, 0.7 * light) << "darker";
        EXPECT_LT(greySaturation, 0.3 * saturation + 1.0) << "desaturated";
        long bigCovered = 0;
        for (size_t p = 3; p < big->Pixels().size(); p += 4)
            bigCovered += big->Pixels()[p] > 128;
        EXPECT_GT(bigCovered, static_cast<long>(big->Width()) * big->Height() / 20);
    }

    // Once per content load: the next scene load keeps the pictures it has.
    const auto first = skins.icon[1]->texture;
    h.LoadGame();
    Frame();
    EXPECT_EQ(skins.icon[1]->texture, first);
}

}  // namespace
