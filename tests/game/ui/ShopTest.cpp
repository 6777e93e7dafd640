// The skin shop in the real scene: its buttons built when the panel first opens, their looks
// from the store and the hero's level, coin purchases, level skins, the selector's slide, the
// rebuild on the next scene load, and the shop's scripted calls and clicks.

#include "ShopFixture.h"

#include "engine/script/DebugRegistry.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Ui.h"
#include "game/data/StoreKeys.h"
#include "game/hero/Player.h"
#include "game/scene/ShopBuilder.h"
#include "game/ui/NewSkinMenu.h"
#include "game/ui/SkinButtonCoins.h"
#include "game/ui/SkinButtonLevels.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace shop_test;
using testing_support::GameHarness;
using testing_support::Hero;

// For coin skins the number is a cost in coins; for level skins the same table holds the level the
// hero must reach, such as 10 for skin 12.
int32_t Price(ShopHarness& h, int index) {
    return h.Config().skins.price[static_cast<size_t>(index)];
}

// Calls the button's component directly, without a click, so a reveal lying over the shop does not
// matter. The index must belong to a button with SkinButtonCoins, because the component pointer is
// not checked.
void PressCoins(int index) {
    ButtonOf(index).GetComponent<SkinButtonCoins>()->Purchase();
}

// The counterpart for level skins, which start at index 12; the component pointer is not checked
// here either.
void PressLevels(int index) {
    ButtonOf(index).GetComponent<SkinButtonLevels>()->Purchase();
}

// Needs a loaded scene, as it goes through the reveal's instance. It reads the reveal's own active
// flag, whatever its parents are.
bool RevealOpen() {
    return NewSkinMenu::instance->Owner().ActiveSelf();
}

// The shop instance stays null after the load, and the hero must cope with that when asked whether
// an interface is open. The last check runs no frame after closing the panel, so the hero's answer
// has to change at once.
TEST(MarketMenuTest, NothingIsBuiltUntilThePanelFirstOpens) {
    ShopHarness h;
    h.StartAtLevel(3);
    h.LoadGame();
    EXPECT_EQ(MarketMenu::instance.Get(), nullptr) << "the hero reads no open shop";
    EXPECT_FALSE(Hero().IsActiveInterface());
    MarketMenu& shop = OpenShop(h);
    EXPECT_TRUE(shop.Built());
    EXPECT_TRUE(Hero().IsActiveInterface()) << "an open shop suspends the hero";
    h.Object("shopPanel").SetActive(false);
    EXPECT_FALSE(Hero().IsActiveInterface());
}

struct PlaceCase {
    int index;
    glm::vec2 at;  // anchored position, UI units
};

// Four buttons to a row, 55 units apart: x is -80 + 55 * (index % 4). The three coin rows lie at
// 135, 80 and 25. Skin 13 is in column 1 of the fourth row, so x is -80 + 55 = -25 and y is 25 -
// 85 = -60.
TEST(MarketMenuTest, ButtonsSitOnTheGridWithTheWiderGapBeforeTheLevelRows) {
    ShopHarness h;
    h.LoadGame();
    OpenShop(h);
    const PlaceCase cases[] = {
        {0, {-80, 135}},
        {1, {-25, 135}},
        {2, {30, 135}},
        {3, {85, 135}},
        {4, {-80, 80}},
        {7, {85, 80}},
        {8, {-80, 25}},
        {11, {85, 25}},
        // 85 units below the last coin row, then 55 again
        {12, {-80, -60}},
        {13, {-25, -60}},
        {15, {85, -60}},
        {16, {-80, -115}},
        {19, {85, -115}},
    };
    for (const PlaceCase& c : cases) {
        EXPECT_EQ(Anchored(ButtonOf(c.index)), c.at) << "skin " << c.index;
    }
    // The anchored positions above are relative to the parent, so they form one grid only while
    // all buttons hang directly under tabRoot.
    for (int i = 0; i < MarketMenu::skinCount; ++i) {
        EXPECT_EQ(ButtonOf(i).GetTransform().Parent(), MarketMenu::instance->tabRoot.Get());
    }
}

// The icon, price and symbol expected of a button all follow from usable.
struct LookCase {
    const char* what;
    int level;  // the hero's level
    int index;
    bool usable;
};

// The cases sit on both sides of the limits: a level equal to the requirement unlocks a skin, one
// below does not, and no level unlocks a coin skin. A fresh harness for each case keeps one case's
// level out of the next.
TEST(MarketMenuTest, FirstLaunchShowsSkinZeroUsableAndTheRestByPriceOrLevel) {
    const LookCase cases[] = {
        {"skin 0 is always owned", 0, 0, true},
        {"a coin skin not bought", 0, 1, false},
        {"the dearest coin skin", 0, 11, false},
        {"the first level skin at level 0", 0, 12, false},
        {"the last level skin at level 0", 0, 19, false},
        {"level 9: one short of the first level skin", 9, 12, false},
        {"level 10 reaches the first level skin exactly", 10, 12, true},
        {"level 25 is past the second level skin", 25, 13, true},
        {"level 25 is short of the third", 25, 14, false},
        {"coin skins do not unlock by level", 90, 5, false},
        {"level 90 unlocks the last level skin", 90, 19, true},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.what);
        ShopHarness h;
        h.StartAtLevel(c.level);
        h.LoadGame();
        OpenShop(h);
        // The two kinds of button name their symbol child differently, "coin" or "level", so the
        // kind decides which child to look up.
        const bool coins = c.index < MarketMenu::coinSkinCount;
        const std::string n = std::to_string(c.index);
        EXPECT_EQ(IconName(c.index), (c.usable ? "icon" : "grey") + n);
        EXPECT_EQ(ChildShown(c.index, "current"), !c.usable);
        EXPECT_EQ(ChildShown(c.index, coins ? "coin" : "level"), !c.usable);
        // The text matters only while it is shown. On a level skin it is the required level: skin
        // 12 shows its table entry, not a cost in coins.
        if (!c.usable) {
            EXPECT_EQ(PriceText(c.index), std::to_string(Price(h, c.index)));
        }
        EXPECT_EQ(SelectorAt(), Anchored(ButtonOf(0))) << "the selector sits on the worn skin";
    }
}

// A skin can end up worn without being charged, when it was owned before or is skin 0. Hence
// charged and ownedBefore are separate, and the test derives from them whether the skin is worn.
struct PurchaseCase {
    const char* what;
    int index;
    int32_t price;  // set in the skin table for the case
    int32_t coins;  // owned before the press
    bool ownedBefore;
    bool charged;  // the price is taken and the skin saved as bought, with the reveal
};

// No frame runs between the press and the checks up to the price and symbol flags, so the coins,
// the store, the reveal, its sound and the button's look must all change within the call. Only the
// selector needs time. With 333 coins and a price of 300, for example, 33 remain both on the hero
// and in the store.
TEST(SkinButtonCoinsTest, APressWearsAnOwnedSkinOrBuysItWhenTheCoinsSuffice) {
    const PurchaseCase cases[] = {
        {"exactly the price leaves 0 coins", 5, 200, 200, false, true},
        {"more than the price keeps the rest", 7, 300, 333, false, true},
        {"one coin short changes nothing", 5, 200, 199, false, false},
        {"no coins at all", 11, 800, 0, false, false},
        {"an owned skin is worn for free", 5, 200, 50, true, false},
        {"skin 0 is never charged, whatever its price", 0, 500, 1000, false, false},
        {"a skin priced 0 is bought with no coins", 3, 0, 0, false, true},
    };
    // Every case starts wearing skin 2, bought earlier, so a change of skin shows.
    constexpr int kWornBefore = 2;
    for (const PurchaseCase& c : cases) {
        SCOPED_TRACE(c.what);
        ShopHarness h;
        // The price is set before the shop is built, so the button is built and pressed with the
        // same number.
        h.Config().skins.price[static_cast<size_t>(c.index)] = c.price;
        h.StartAtLevel(2);
        engine::Prefs::SetInt(StoreKeys::coins, c.coins);
        engine::Prefs::SetInt(StoreKeys::Purchased(kWornBefore), 1);
        engine::Prefs::SetInt(StoreKeys::skin, kWornBefore);
        if (c.ownedBefore)
            engine::Prefs::SetInt(StoreKeys::Purchased(c.index), 1);
        h.LoadGame();
        OpenShop(h);
        // Confirms that the load brought in the stored coins, so a difference found later comes
        // from the press.
        ASSERT_EQ(Hero().coins, c.coins);

        PressCoins(c.index);
        // Skin 0 counts as owned without a saved purchase, so it can be worn while its purchased
        // entry stays 0.
        const bool wears = c.charged || c.ownedBefore || c.index == 0;
        const int32_t coinsAfter = c.charged ? c.coins - c.price : c.coins;
        EXPECT_EQ(Hero().coins, coinsAfter);
        EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::coins), coinsAfter);
        EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::Purchased(c.index)),
                  c.charged || c.ownedBefore ? 1 : 0);
        EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::skin), wears ? c.index : kWornBefore);
        EXPECT_EQ(RevealOpen(), c.charged);
        if (c.charged) {
            EXPECT_EQ(NewSkinMenu::instance->ShownIndex(), c.index);
        }
        // The harness is new for this case, so the count starts from no sounds and needs no
        // earlier value subtracted.
        EXPECT_EQ(NewHeroSounds(h), c.charged ? 1 : 0) << "the reveal's sound, and only then";
        const std::string n = std::to_string(c.index);
        EXPECT_EQ(IconName(c.index), (wears ? "icon" : "grey") + n);
        EXPECT_EQ(ChildShown(c.index, "current"), !wears);
        EXPECT_EQ(ChildShown(c.index, "coin"), !wears);

        h.RunFrames(30, kDt);  // past the selector's 0.5 s
        // A refused press must leave the selector on skin 2, which the store named as worn before
        // the load.
        EXPECT_EQ(SelectorAt(), Anchored(ButtonOf(wears ? c.index : kWornBefore)));
    }
}

// Here price is the level required, written into the skin table for the case.
struct LevelPressCase {
    const char* what;
    int level;
    int index;
    int32_t price;
    bool wears;
};

// Reaching the requirement is enough: level 10 against 10 wears the skin, level 9 leaves skin 0
// on. The 999 coins are there to show that a press takes none, even when it succeeds.
TEST(SkinButtonLevelsTest, ALevelSkinIsWornOnceTheHerosLevelReachesItsRequirement) {
    const LevelPressCase cases[] = {
        {"one level short", 9, 12, 10, false},
        {"exactly the requirement", 10, 12, 10, true},
        {"past the requirement", 47, 15, 40, true},
        {"a requirement of 0 at level 0", 0, 16, 0, true},
    };
    for (const LevelPressCase& c : cases) {
        SCOPED_TRACE(c.what);
        ShopHarness h;
        h.Config().skins.price[static_cast<size_t>(c.index)] = c.price;
        h.StartAtLevel(c.level);
        engine::Prefs::SetInt(StoreKeys::coins, 999);
        h.LoadGame();
        OpenShop(h);
        // The look is already settled when the shop is built, before any press, because it depends
        // on the hero's level alone.
        EXPECT_EQ(IconName(c.index), (c.wears ? "icon" : "grey") + std::to_string(c.index));
        PressLevels(c.index);
        // The case stores no worn skin, so after a refused press the read gives 0, the same value
        // as wearing skin 0.
        EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::skin), c.wears ? c.index : 0);
        EXPECT_EQ(Hero().coins, 999) << "level skins cost no coins";
        EXPECT_FALSE(RevealOpen()) << "level skins never open the reveal from the shop";
        EXPECT_EQ(NewHeroSounds(h), 0);
        EXPECT_EQ(ChildShown(c.index, "level"), !c.wears);
        h.RunFrames(30, kDt);
        EXPECT_EQ(SelectorAt(), Anchored(ButtonOf(c.wears ? c.index : 0)));
    }
}

// With newSkin set, loading at level 10 makes the hero wear skin 12, the one whose requirement is
// 10. The shop is built after that and has to start from the stored skin, not from skin 0.
TEST(MarketMenuTest, AFreedCharactersSkinHandedOverAtLevelStartCarriesTheSelector) {
    ShopHarness h;
    h.StartAtLevel(10);
    engine::Prefs::SetInt(StoreKeys::newSkin, 1);
    h.LoadGame();
    ASSERT_EQ(engine::Prefs::GetInt(StoreKeys::skin), 12) << "the hero wears the freed character";
    NewSkinMenu::instance->Hide();
    OpenShop(h);
    // One frame has run since the panel opened, far less than a slide takes, so the selector must
    // have been placed there directly.
    EXPECT_EQ(SelectorAt(), Anchored(ButtonOf(12))) << "at once, with no slide";
    EXPECT_EQ(IconName(12), "icon12");
}

// Skin 5 is worn first and the selector left to settle, so the slide under test starts from a
// known place. From (-25, 80) to (-80, 135) it covers about 78 units, which makes the 1 unit
// margins at the midpoint check easy to meet.
TEST(MarketMenuTest, TheSelectorSlidesToANewlyWornSkinInHalfASecond) {
    ShopHarness h;
    h.StartAtLevel(1);
    engine::Prefs::SetInt(StoreKeys::coins, 5000);
    h.LoadGame();
    OpenShop(h);
    PressCoins(5);
    NewSkinMenu::instance->Hide();
    h.RunFrames(30, kDt);
    ASSERT_EQ(SelectorAt(), Anchored(ButtonOf(5)));

    const glm::vec2 from = Anchored(ButtonOf(5)), to = Anchored(ButtonOf(0));
    PressCoins(0);
    // No frame has run since the press, so a selector that jumped to its target would fail here.
    EXPECT_EQ(SelectorAt(), from) << "it starts where it was";
    h.RunFrames(12, kDt);  // 0.24 s
    const glm::vec2 mid = SelectorAt();
    EXPECT_GT(glm::length(mid - from), 1.0f) << "under way";
    EXPECT_GT(glm::length(to - mid), 1.0f) << "not there yet";
    // 12 and 13 frames make 25, exactly 0.5 s; the selector must stand on the target by then, with
    // no frame to spare.
    h.RunFrames(13, kDt);  // 0.5 s
    EXPECT_EQ(SelectorAt(), to);
    EXPECT_EQ(IconName(5), "icon5") << "the bought skin keeps its usable look";
    EXPECT_FALSE(ChildShown(5, "current"));
    // Going back to skin 0 costs nothing, so the only coins missing are those paid for skin 5.
    EXPECT_EQ(Hero().coins, 5000 - h.Config().skins.price[5]) << "charged once";
}

// The store is the only thing carried over between the two loads. Skin 6 must come back bought and
// worn from it, while skin 7, which was not bought, comes back grey.
TEST(MarketMenuTest, TheNextSceneLoadBuildsTheShopAnewFromTheStore) {
    ShopHarness h;
    h.StartAtLevel(1);
    engine::Prefs::SetInt(StoreKeys::coins, 5000);
    h.LoadGame();
    OpenShop(h);
    PressCoins(6);
    h.LoadGame();
    EXPECT_EQ(MarketMenu::instance.Get(), nullptr) << "the new scene's shop has not opened";
    EXPECT_FALSE(h.Object("shopPanel").ActiveSelf());
    // The panel of the new scene has to be opened again, since a load leaves it closed and its
    // buttons unbuilt.
    OpenShop(h);
    EXPECT_EQ(IconName(6), "icon6");
    EXPECT_FALSE(ChildShown(6, "coin"));
    EXPECT_EQ(IconName(7), "grey7");
    EXPECT_EQ(SelectorAt(), Anchored(ButtonOf(6))) << "the worn skin from the store";
    // Building the shop again must not charge for skin 6 a second time.
    EXPECT_EQ(Hero().coins, 5000 - h.Config().skins.price[6]);
}

// Unlike PressCoins and PressLevels, this goes through the click path, so it also covers the
// wiring of the buttons. Level 30 is past the 20 that skin 13 requires.
TEST(MarketMenuTest, ButtonsAreClickedByNameAndEachPressesItsOwnSkin) {
    ShopHarness h;
    h.StartAtLevel(30);
    engine::Prefs::SetInt(StoreKeys::coins, 5000);
    h.LoadGame();
    EXPECT_FALSE(h.Click("SkinButtonCoins5")) << "no button before the shop opens";
    OpenShop(h);
    ASSERT_TRUE(h.Click("SkinButtonCoins5"));
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::Purchased(5)), 1);
    // The neighbour stays unbought, which would fail if a button passed on an index one too low.
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::Purchased(4)), 0);
    // The purchase has opened the reveal; it is put away before the next button of the shop is
    // clicked.
    NewSkinMenu::instance->Hide();
    ASSERT_TRUE(h.Click("SkinButtonLevels13"));
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::skin), 13);
    ASSERT_TRUE(h.Click("SkinButtonCoins0"));
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::skin), 0);
}

struct CallCase {
    const char* what;
    const char* call;
    // The braces {5} build the array [5], one entry for each argument of the call. An empty pair
    // of braces would give a null instead of an empty array, so the case without arguments spells
    // out json::array().
    nlohmann::json args;
    bool openFirst;
    std::string refusal;  // part of the reason; empty: carried out
};

// Refusals come from three causes: the shop is not built, the arguments are not one whole number,
// or the index belongs to the other kind of button or to none. Coins 0 to 11 and levels 12 to 19
// share one numbering, so 12 is refused as a coin skin and 11 as a level skin.
TEST(ShopCallsTest, ScriptedCallsPressButtonsAndRefuseWhatTheyCannotDo) {
    const CallCase cases[] = {
        {"before the shop opens", "SkinButtonCoins.Purchase", {5}, false, "not built yet"},
        {"a coin skin", "SkinButtonCoins.Purchase", {5}, true, ""},
        {"a level skin as a coin skin", "SkinButtonCoins.Purchase", {12}, true, "out of range"},
        {"below 0", "SkinButtonCoins.Purchase", {-1}, true, "out of range"},
        {"no index", "SkinButtonCoins.Purchase", nlohmann::json::array(), true, "expects one"},
        {"a text", "SkinButtonCoins.Purchase", {"5"}, true, "expects one"},
        {"two indices", "SkinButtonCoins.Purchase", {5, 6}, true, "expects one"},
        {"a level skin", "SkinButtonLevels.Purchase", {12}, true, ""},
        {"a coin skin as a level skin", "SkinButtonLevels.Purchase", {11}, true, "out of range"},
        {"past the table", "SkinButtonLevels.Purchase", {20}, true, "out of range"},
        {"a level skin before opening", "SkinButtonLevels.Purchase", {12}, false, "not built"},
        {"a refresh", "MarketMenu.UpdateCoinData", {3}, true, ""},
        {"a level refresh", "MarketMenu.UpdateLevelData", {19}, true, ""},
        {"a refresh before opening", "MarketMenu.UpdateLevelData", {19}, false, "not built"},
    };
    for (const CallCase& c : cases) {
        SCOPED_TRACE(c.what);
        ShopHarness h;
        h.StartAtLevel(15);
        engine::Prefs::SetInt(StoreKeys::coins, 5000);
        h.LoadGame();
        if (c.openFirst)
            OpenShop(h);
        // Invoke answers with an empty string when the call was carried out, and otherwise with
        // the reason it was refused.
        const std::string why = h.Engine().Service<engine::DebugRegistry>().Invoke(c.call, c.args);
        // An empty refusal needs its own branch: searching for an empty string succeeds in any
        // text, so the check below would accept every answer.
        if (c.refusal.empty()) {
            EXPECT_EQ(why, "");
        } else {
            EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
        }
    }
}

// An empty answer means that the button was pressed, not that the skin is now worn. At level 15
// skin 12 (10) is put on, while skin 13 (20) is still locked: its call is accepted too, but the
// worn skin stays 12.
TEST(ShopCallsTest, ACoinPurchaseCallBuysThatSkin) {
    ShopHarness h;
    h.StartAtLevel(15);
    engine::Prefs::SetInt(StoreKeys::coins, 5000);
    h.LoadGame();
    OpenShop(h);
    auto& registry = h.Engine().Service<engine::DebugRegistry>();
    ASSERT_EQ(registry.Invoke("SkinButtonCoins.Purchase", {5}), "");
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::Purchased(5)), 1);
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::skin), 5);
    ASSERT_EQ(registry.Invoke("SkinButtonLevels.Purchase", {12}), "");
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::skin), 12);
    ASSERT_EQ(registry.Invoke("SkinButtonLevels.Purchase", {13}), "") << "locked: no change";
    EXPECT_EQ(engine::Prefs::GetInt(StoreKeys::skin), 12);
}

// The main menu's shop panel comes with its own close control; the shop's content must not
// cover it.
TEST(ShopBuilderTest, AControlThePanelAlreadyHasStaysOnTopOfTheShop) {
    // Builds a second shop in a panel that already owns a button, placed where the shop's content
    // will go. The order of the children is checked first, then a real click, which would not
    // reach the button if the shop covered it.
    ShopHarness h;
    h.StartAtLevel(1);
    h.LoadGame();
    h.Object("shopPanel").SetActive(false);
    engine::SceneObject& panel =
        engine::CreateUiObject("otherShopPanel", &h.Object("menu").GetTransform());
    auto& rect = panel.GetTransformAs<engine::RectTransform>();
    // Anchors at opposite corners with no extra size stretch the panel over the whole of its
    // parent.
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
    // Kept inactive while it is filled, so the shop's set-up waits until the panel is activated
    // below and a frame runs.
    panel.SetActive(false);
    engine::SceneObject& close = engine::CreateUiObject("closeOverBoard", &panel.GetTransform());
    auto& closeRect = close.GetTransformAs<engine::RectTransform>();
    closeRect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    closeRect.SetSizeDelta({60.0f, 60.0f});
    closeRect.SetAnchoredPosition({0.0f, 100.0f});  // over the board and the buttons
    close.AddComponent<engine::Image>();
    bool closed = false;
    close.AddComponent<engine::Button>([&closed] { closed = true; });

    // The build adds its content to a panel that already has a child, and the earlier child has to
    // end up last again.
    ShopBuilder::Build(panel, h.Content());
    EXPECT_EQ(&panel.GetTransform().GetChild(panel.GetTransform().ChildCount() - 1),
              &close.GetTransform());
    panel.SetActive(true);
    h.RunFrames(1, kDt);
    ASSERT_TRUE(h.Click("closeOverBoard"));
    EXPECT_TRUE(closed);
}

}  // namespace
