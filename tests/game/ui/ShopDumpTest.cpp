// The "menus" section of the state dump: the shop and the reveal as scripted runs read them.

#include "ShopFixture.h"

#include "engine/script/DebugRegistry.h"
#include "engine/store/Prefs.h"
#include "game/data/StoreKeys.h"
#include "game/debug/GameDumpSections.h"
#include "game/ui/NewSkinMenu.h"
#include "game/ui/SkinButtonCoins.h"

#include <gtest/gtest.h>

namespace {

using namespace shop_test;
using testing_support::GameHarness;
using Json = nlohmann::json;

// Serialises the registry's dump to text and parses it back, so the tests see what a reader of a
// dump file would see. The result is a copy: frames run later do not change it, and a test that
// wants the new state calls this again.
Json Menus(ShopHarness& h) {
    return Json::parse(h.Engine().Service<engine::DebugRegistry>().Dump().dump())["menus"];
}

// Level 12 lies between the requirements of the first two level skins, 10 and 20, so one shows
// unlocked and the next locked. The 1000 coins cover the purchase of skin 5.
class ShopDumpTest : public ::testing::Test {
protected:
    ShopHarness h;
    void SetUp() override {
        RegisterGameDumpSections(h.Engine());
        // The level and the coins go into the store before the scene loads, because the hero takes
        // them from there during the load.
        h.StartAtLevel(12);
        engine::Prefs::SetInt(StoreKeys::coins, 1000);
        h.LoadGame();
    }
};

// The keys must be present even with nothing built: operator[] on a const Json does not add a
// missing one. An unbuilt shop therefore gives an empty button array, and a reveal that has shown
// nothing gives index -1.
TEST_F(ShopDumpTest, BeforeTheShopOpensItIsClosedAndUnbuilt) {
    const Json menus = Menus(h);
    EXPECT_EQ(menus["shop"]["built"], false);
    EXPECT_EQ(menus["shop"]["open"], false);
    EXPECT_EQ(menus["shop"]["buttons"], Json::array());
    EXPECT_EQ(menus["reveal"]["open"], false);
    EXPECT_EQ(menus["reveal"]["index"], -1);
}

// The expected price and symbol flags are not listed, since both are the opposite of usable.
struct ButtonCase {
    int index;
    const char* kind;
    bool usable;
    const char* icon;
};

TEST_F(ShopDumpTest, EveryButtonIsListedWithItsLookAndTheRevealWithItsAnimation) {
    OpenShop(h);
    ButtonOf(5).GetComponent<SkinButtonCoins>()->Purchase();
    // 30 frames of 0.02 s make 0.6 s, which outlasts the selector's 0.5 s slide and turns the glow
    // by 6 degrees.
    h.RunFrames(30, kDt);
    const Json menus = Menus(h);
    const Json& shop = menus["shop"];
    EXPECT_EQ(shop["built"], true);
    EXPECT_EQ(shop["open"], true);
    EXPECT_EQ(shop["selector"], Json::array({-25.0, 80.0})) << "on skin 5";
    // An assertion, because the loop below indexes this array up to 13.
    ASSERT_EQ(shop["buttons"].size(), 20u);
    const ButtonCase cases[] = {
        {0, "coins", true, "icon0"},      // always owned
        {5, "coins", true, "icon5"},      // just bought
        {6, "coins", false, "grey6"},     // not bought
        {12, "levels", true, "icon12"},   // level 12 reaches 10
        {13, "levels", false, "grey13"},  // but not 20
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.index);
        const Json& b = shop["buttons"][static_cast<size_t>(c.index)];
        EXPECT_EQ(b["index"], c.index);
        EXPECT_EQ(b["kind"], c.kind);
        EXPECT_EQ(b["price"], h.Config().skins.price[static_cast<size_t>(c.index)]);
        EXPECT_EQ(b["usable"], c.usable);
        EXPECT_EQ(b["icon"], c.icon);
        EXPECT_EQ(b["priceShown"], !c.usable);
        EXPECT_EQ(b["symbolShown"], !c.usable);
        const glm::vec2 at = Anchored(ButtonOf(c.index));
        EXPECT_EQ(b["position"], Json::array({at.x, at.y}));
    }
    const Json& reveal = menus["reveal"];
    EXPECT_EQ(reveal["open"], true);
    EXPECT_EQ(reveal["index"], 5);
    EXPECT_EQ(reveal["iconPosition"], Json::array({0.0, 0.0}));
    EXPECT_EQ(reveal["glowScale"], 1.0);
    // One frame turns the glow by 0.2 degrees, so the 0.05 tolerance still catches a turn that
    // starts a frame early or late.
    EXPECT_NEAR(reveal["glowAngle"].get<double>(), 6.0, 0.05) << "0.6 s at 10 degrees a second";
}

// Skin 6 is not bought, so its price and symbol are on. Closing the panel must change the shop's
// open flag and leave these two alone.
TEST_F(ShopDumpTest, ShownFlagsAreTheObjectsOwnNotTheirParents) {
    OpenShop(h);
    h.Object("shopPanel").SetActive(false);
    const Json shop = Menus(h)["shop"];
    EXPECT_EQ(shop["open"], false);
    EXPECT_EQ(shop["buttons"][6]["priceShown"], true) << "shown on its button, the shop closed";
    EXPECT_EQ(shop["buttons"][6]["symbolShown"], true);
}

}  // namespace
