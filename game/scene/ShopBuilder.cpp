/*
 * Puts the skin shop's fixed parts on a panel and hands MarketMenu what it works with: the config,
 * the tab root, the selector frame and one button template per kind of skin. No skin button is
 * placed on the grid here; MarketMenu makes those later, and the scripted calls registered at the
 * end ask it for them. Each such call checks its index argument, then that the shop exists and is
 * built, and only then acts on the button. Failures travel back as text, with an empty string
 * meaning success. The panel's earlier children are counted before anything is added, because the
 * last step moves the new content below them.
 */
#include "game/scene/ShopBuilder.h"

#include "engine/core/Engine.h"
#include "engine/script/DebugRegistry.h"
#include "engine/ui/Ui.h"
#include "game/prefabs/GameContent.h"
#include "game/scene/UiKit.h"
#include "game/scene/UiPictures.h"
#include "game/ui/MarketMenu.h"
#include "game/ui/SkinButtonCoins.h"
#include "game/ui/SkinButtonLevels.h"

#include <fmt/format.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::SceneObject;
using UiKit::Element;
using UiKit::Label;
using UiKit::Panel;

const glm::vec4 kBackdrop{0.03f, 0.05f, 0.13f, 0.93f};
const glm::vec4 kBoard{0.14f, 0.18f, 0.34f, 1.0f};
const glm::vec4 kSlot{0.27f, 0.33f, 0.55f, 1.0f};
const glm::vec4 kSelector{1.0f, 0.84f, 0.2f, 1.0f};
const glm::vec4 kTitleGold{1.0f, 0.86f, 0.25f, 1.0f};
const glm::vec4 kHeading{0.78f, 0.84f, 1.0f, 1.0f};
const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kCoinGold{1.0f, 0.78f, 0.15f, 1.0f};
const glm::vec4 kLevelBlue{0.3f, 0.75f, 1.0f, 1.0f};

// Buttons are 50 units square on a 55-unit grid; the selector frames one with a 4-unit rim.
constexpr glm::vec2 kButtonSize{50.0f, 50.0f};
// (58 - 50) / 2 gives the 4-unit rim. The gap between buttons is 55 - 50 = 5 units, so the frame
// stops 1 unit short of the neighbouring button; a larger frame or a tighter grid would make them
// touch.
constexpr glm::vec2 kSelectorSize{58.0f, 58.0f};
// The grid's columns are centred on x = 2.5 (from -80 to 85).
constexpr float kGridCentreX = 2.5f;

// Adds an image that shows the whole texture and lets the pointer through, so a click on it still
// reaches the button underneath. The sprite is named after the texture, which therefore must not
// be null.
engine::Image& Picture(SceneObject& o, std::shared_ptr<engine::Texture> texture, glm::vec4 tint) {
    auto& image =
        o.AddComponent<engine::Image>(engine::Sprite::Create(texture, texture->name), tint);
    image.raycastTarget = false;
    return image;
}

// A button template: the slot, the skin's icon above, and along the bottom the locked symbol
// and the price. `symbol` is "coin" or "level"; `symbolMark` a character drawn on it, if any.
template <typename Kind>
SceneObject& ButtonTemplate(const char* name, engine::Transform& holder, const char* symbol,
                            const std::shared_ptr<engine::Texture>& symbolPicture,
                            const char* symbolMark) {
    SceneObject& button = Element(name, holder, {0.5f, 0.5f}, {0, 0}, kButtonSize);
    button.AddComponent<engine::Image>().color = kSlot;
    button.AddComponent<engine::Button>();
    // The kind component sits on the same object as the Button. The scripted Purchase calls fetch
    // it from the button object itself and use it without a null check, so it can't move to a
    // child.
    button.AddComponent<Kind>();
    SceneObject& icon = Element("icon", button.GetTransform(), {0.5f, 0.5f}, {0, 4}, {42, 42});
    auto& picture = icon.AddComponent<engine::Image>();
    picture.preserveAspect = true;
    // Neither the icon nor the texts and symbol above it take the pointer: only the slot image
    // does, which leaves the whole square as one click area.
    picture.raycastTarget = false;

    // The price and the symbol hang from the middle of the slot's bottom edge, the symbol to the
    // left (-15) and the text slightly to the right (6). The text starts empty.
    SceneObject& current =
        Element("current", button.GetTransform(), {0.5f, 0.0f}, {6, 8}, {34, 14});
    Label(current, "", 13, kWhite).raycastTarget = false;
    SceneObject& mark = Element(symbol, button.GetTransform(), {0.5f, 0.0f}, {-15, 8}, {13, 13});
    // The disc's colour is already painted into its texture, so the tint is plain white.
    Picture(mark, symbolPicture, glm::vec4(1.0f));
    // The coin template passes null and gets a bare disc; the level template passes a character.
    // The panel covers the symbol, so the label's default centring puts the character in the
    // middle of the disc.
    if (symbolMark)
        Label(Panel("mark", mark.GetTransform()), symbolMark, 9, kWhite).raycastTarget = false;
    return button;
}

// The one skin index of a scripted call, from `first` to `last`; empty on success, else why not.
std::string IndexArgument(const nlohmann::json& args, int first, int last, int& index) {
    // Exactly one integer in an array is accepted: [3] passes, while 3, [], [3, 4], [3.0] and
    // ["3"] are refused. `index` is written only on success.
    if (!args.is_array() || args.size() != 1 || !args[0].is_number_integer())
        return fmt::format("expects one skin index from {} to {} in args", first, last);
    // Read as 64 bits so the range check sees the real number before it is narrowed. Read straight
    // into an int, 4294967296 could turn into 0 and pass as a valid skin.
    const auto value = args[0].get<int64_t>();
    if (value < first || value > last)
        return fmt::format("skin index {} is out of range {} to {}", value, first, last);
    index = static_cast<int>(value);
    return {};
}

// The built shop of this scene and the button of skin `index`; empty on success.
std::string ShopButton(const engine::Ref<MarketMenu>& ref, int index, MarketMenu*& shop,
                       SceneObject*& button) {
    // The order matters: the shop is resolved first, then asked whether it is built, and only then
    // asked for a button. `shop` and `button` may be null when a reason is returned, so callers
    // must test the text before using them.
    shop = ref.Get();
    if (!shop)
        return "the scene has no shop";
    if (!shop->Built())
        return "the shop is not built yet: it builds its buttons when first opened";
    button = shop->Button(index);
    return button ? std::string() : fmt::format("the shop has no button for skin {}", index);
}

// A scripted call on the button (or shop) of one skin index from `first` to `last`.
void RegisterIndexCall(const char* name, const char* help, MarketMenu& shop, int first, int last,
                       std::function<void(MarketMenu&, SceneObject&, int)> act) {
    // The call runs long after this function has returned, so the lambda holds copies of the range
    // and the action, and a Ref instead of the `shop` reference. The Ref is resolved anew on each
    // call, which lets a missing shop be reported instead of used.
    engine::Ref<MarketMenu> ref(&shop);
    engine::Engine::Current().Service<engine::DebugRegistry>().RegisterCall(
        name, help, [ref, first, last, act](const nlohmann::json& args) -> std::string {
            int index = 0;
            if (std::string why = IndexArgument(args, first, last, index); !why.empty())
                return why;
            MarketMenu* built = nullptr;
            SceneObject* button = nullptr;
            if (std::string why = ShopButton(ref, index, built, button); !why.empty())
                return why;
            // Both checks have passed, so the action gets a non-null shop and button and an index
            // within its range; the actions below rely on this and test nothing themselves.
            act(*built, *button, index);
            return {};
        });
}

// The limits come from MarketMenu's constants, but the ranges in the help texts are written by
// hand. With 12 coin skins out of 20 they agree: 0..11 and 12..19. When the counts change, the
// texts must be edited too.
void RegisterShopCalls(MarketMenu& shop) {
    constexpr int lastCoin = MarketMenu::coinSkinCount - 1;
    constexpr int firstLevel = MarketMenu::firstLevelSkin;
    constexpr int lastLevel = MarketMenu::skinCount - 1;
    // The index range also selects the component type: the action dereferences SkinButtonCoins
    // unchecked, so the range must cover coin buttons only. The same holds for SkinButtonLevels in
    // the next call.
    RegisterIndexCall("SkinButtonCoins.Purchase",
                      "[index 0..11]: presses the coin-skin button: wears, or buys and wears", shop,
                      0, lastCoin, [](MarketMenu&, SceneObject& button, int) {
                          button.GetComponent<SkinButtonCoins>()->Purchase();
                      });
    RegisterIndexCall("SkinButtonLevels.Purchase",
                      "[index 12..19]: presses the level-skin button: wears it if unlocked", shop,
                      firstLevel, lastLevel, [](MarketMenu&, SceneObject& button, int) {
                          button.GetComponent<SkinButtonLevels>()->Purchase();
                      });
    // The two refresh calls go through MarketMenu with both the button and its index, instead of
    // through the button's own component.
    RegisterIndexCall(
        "MarketMenu.UpdateCoinData", "[index 0..11]: refreshes the coin-skin button from the store",
        shop, 0, lastCoin,
        [](MarketMenu& m, SceneObject& button, int index) { m.UpdateCoinData(button, index); });
    RegisterIndexCall("MarketMenu.UpdateLevelData",
                      "[index 12..19]: refreshes the level-skin button from the hero's level", shop,
                      firstLevel, lastLevel, [](MarketMenu& m, SceneObject& button, int index) {
                          m.UpdateLevelData(button, index);
                      });
}

}  // namespace

MarketMenu& ShopBuilder::Build(SceneObject& shopPanel, GameContent& content) {
    engine::Transform& panel = shopPanel.GetTransform();
    // Controls the panel already has (its close control) stay on top of the shop's content.
    const size_t before = panel.ChildCount();
    // One backdrop: the panel's own, if it came with one, takes the shop's colour.
    engine::Image* backdrop = shopPanel.GetComponent<engine::Image>();
    // The backdrop belongs to the panel object, not to a child, so the reordering at the end
    // doesn't affect it.
    if (!backdrop)
        backdrop = &shopPanel.AddComponent<engine::Image>();
    backdrop->color = kBackdrop;
    MarketMenu& shop = shopPanel.AddComponent<MarketMenu>();
    shop.gameConfig = content.config;

    Label(Element("title", panel, {0.5f, 0.5f}, {kGridCentreX, 245}, {300, 50}), "皮肤商店", 32,
          kTitleGold);
    SceneObject& board = Element("board", panel, {0.5f, 0.5f}, {kGridCentreX, 22}, {244, 360});
    board.AddComponent<engine::Image>().color = kBoard;
    Label(Element("coinSkins", panel, {0.5f, 0.5f}, {kGridCentreX, 180}, {220, 24}), "金币购买", 16,
          kHeading);
    Label(Element("levelSkins", panel, {0.5f, 0.5f}, {kGridCentreX, -17}, {220, 24}), "通关解锁",
          16, kHeading);

    // An element of zero size at the panel's centre: the positions of its children are plain
    // offsets from that centre, the same origin the title, board and headings use.
    SceneObject& tabRoot = Element("tabRoot", panel, {0.5f, 0.5f}, {0, 0}, {0, 0});
    shop.tabRoot = &tabRoot.GetTransform();
    // The frame starts around the first coin button. It is created before any button exists, so
    // buttons appended to the tab root later are drawn over it and leave just the rim visible.
    SceneObject& selector = Element("selector", tabRoot.GetTransform(), {0.5f, 0.5f},
                                    MarketMenu::CoinButtonPosition(0), kSelectorSize);
    auto& frame = selector.AddComponent<engine::Image>();
    frame.color = kSelector;
    frame.raycastTarget = false;
    shop.selector = &selector.GetTransformAs<engine::RectTransform>();

    // The templates wait under an inactive holder; their copies come out active.
    SceneObject& holder = Panel("templates", panel);
    // Only the holder is switched off. Each template keeps its own active flag set, which is why a
    // copy placed under an active parent shows at once.
    holder.SetActive(false);
    const auto& coin = content.Picture(
        "coin symbol", [] { return UiPictures::Disc(32, kCoinGold, "coin symbol"); });
    const auto& level = content.Picture(
        "level symbol", [] { return UiPictures::Disc(32, kLevelBlue, "level symbol"); });
    shop.skinCoinTemplate = &ButtonTemplate<SkinButtonCoins>(
        "SkinButtonCoins", holder.GetTransform(), "coin", coin, nullptr);
    shop.skinLevelTemplate = &ButtonTemplate<SkinButtonLevels>(
        "SkinButtonLevels", holder.GetTransform(), "level", level, "关");
    // A copy of the child list, because SetSiblingIndex reorders the list it is taken from. It
    // holds the children added since `before` was read, so everything above must be created before
    // this point.
    std::vector<engine::Transform*> built(panel.Children().begin() + static_cast<long>(before),
                                          panel.Children().end());
    // Counting upwards keeps the new parts in the order they were created. With one earlier child,
    // [close, title, board] becomes [title, close, board] and then [title, board, close], so the
    // close control ends up last and on top.
    for (size_t i = 0; i < built.size(); ++i)
        built[i]->SetSiblingIndex(i);
    RegisterShopCalls(shop);
    return shop;
}
