/*
 * Fills the shop with one button per skin and keeps each button's look, and the frame around the
 * worn one, in step with the store, the skin table and the hero's level. SetUp clones the
 * templates, then passes each copy through UpdateCoinData or UpdateLevelData, which can also
 * refresh a single button afterwards. Both decide whether the skin is usable, let ShowLook redraw
 * the button and let FollowWornSkin move the frame. Ownership and the worn skin are read from the
 * store on each call, so a change must be stored before its button is refreshed.
 */
#include "game/ui/MarketMenu.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/Prefs.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/data/GameConfig.h"
#include "game/data/StoreKeys.h"
#include "game/hero/Player.h"
#include "game/prefabs/SkinIcons.h"
#include "game/ui/SkinButtonCoins.h"
#include "game/ui/SkinButtonLevels.h"

#include <fmt/format.h>

#include <string>

engine::Ref<MarketMenu> MarketMenu::instance;

namespace {

// Null when the child is missing or lacks a T; callers then skip that part of the button.
template <typename T>
T* ChildComponent(engine::SceneObject& button, const char* child) {
    engine::Transform* t = button.GetTransform().Find(child);
    return t ? t->Owner().GetComponent<T>() : nullptr;
}

void SetChildActive(engine::SceneObject& button, const char* child, bool active) {
    if (engine::Transform* t = button.GetTransform().Find(child))
        t->Owner().SetActive(active);
}

int WornSkin() {
    return engine::Prefs::GetInt(StoreKeys::skin, StoreKeys::defaultValue);
}

}  // namespace

// Four columns, filled left to right and then downwards: skin 5 is column 1, row 1, at (-25, 80).
glm::vec2 MarketMenu::CoinButtonPosition(int i) {
    return {55.0f * static_cast<float>(i % 4) - 80.0f, 135.0f - 55.0f * static_cast<float>(i / 4)};
}

// Takes the skin index, not a position within the level section: skin 12 gives row 3, so y = 105 -
// 165 = -60, while the last coin row is at 25. Column 0 falls to skin 12 only because 12 is a
// multiple of 4.
glm::vec2 MarketMenu::LevelButtonPosition(int b) {
    return {55.0f * static_cast<float>(b % 4) - 80.0f, 105.0f - 55.0f * static_cast<float>(b / 4)};
}

void MarketMenu::EarlySetUp() {
    instance = this;
}

void MarketMenu::OnEnable() {
    SkinIcons::NeedCurrent();
}

void MarketMenu::SetUp() {
    engine::SceneObject* coinTemplate = skinCoinTemplate.Get();
    engine::SceneObject* levelTemplate = skinLevelTemplate.Get();
    if (!coinTemplate || !levelTemplate || !tabRoot || !gameConfig) {
        engine::Log::Errorf(
            "MarketMenu: the shop lacks its templates, tabRoot or skin table; "
            "no buttons built");
        return;
    }
    // The loops below index the prices without a further check, so a short table must stop here,
    // before any button exists.
    if (gameConfig->skins.price.size() < static_cast<size_t>(skinCount)) {
        engine::Log::Errorf(
            "MarketMenu: the skin table has {} prices, the shop needs {}; no "
            "buttons built",
            gameConfig->skins.price.size(), skinCount);
        return;
    }
    const int worn = WornSkin();
    // Sized before the loops because CreateButton stores each button by its skin index.
    buttons.assign(skinCount, {});
    for (int i = 0; i < coinSkinCount; ++i) {
        engine::SceneObject& button = CreateButton(*coinTemplate, i, CoinButtonPosition(i), worn);
        if (auto* b = button.GetComponent<SkinButtonCoins>()) {
            b->index = i;
            b->price = gameConfig->skins.price[static_cast<size_t>(i)];
        }
        UpdateCoinData(button, i);
    }
    for (int b = firstLevelSkin; b < skinCount; ++b) {
        engine::SceneObject& button = CreateButton(*levelTemplate, b, LevelButtonPosition(b), worn);
        if (auto* l = button.GetComponent<SkinButtonLevels>()) {
            l->index = b;
            l->price = gameConfig->skins.price[static_cast<size_t>(b)];
        }
        UpdateLevelData(button, b);
    }
    built = true;
}

engine::SceneObject& MarketMenu::CreateButton(engine::SceneObject& source, int i, glm::vec2 at,
                                              int worn) {
    engine::SceneObject& button = engine::Engine::Current().Instantiate(source, tabRoot.Get());
    button.name = fmt::format("{}{}", source.name, i);
    button.SetActive(true);
    auto& rect = button.GetTransformAs<engine::RectTransform>();
    rect.SetAnchoredPosition(at);
    // Puts the frame in place without a slide. The update that follows in SetUp does start one for
    // the worn skin, but from this position to the same position, so nothing visibly moves.
    if (i == worn) {
        if (engine::RectTransform* frame = selector.Get())
            frame->SetAnchoredPosition(at);
    }
    buttons[static_cast<size_t>(i)] = &button;
    return button;
}

engine::SceneObject* MarketMenu::Button(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= buttons.size())
        return nullptr;
    return buttons[static_cast<size_t>(index)].Get();
}

// Skin 0 needs no store entry; for the others only a stored 1 counts as owned.
bool MarketMenu::CoinSkinUsable(int i) {
    return i == 0 || engine::Prefs::GetInt(StoreKeys::Purchased(i), StoreKeys::defaultValue) == 1;
}

// Without a hero, every level skin counts as locked.
bool MarketMenu::LevelSkinUsable(int i) const {
    const Player* hero = Player::instance.Get();
    if (!hero || !gameConfig || i < 0 || static_cast<size_t>(i) >= gameConfig->skins.price.size())
        return false;
    return hero->level >= gameConfig->skins.price[static_cast<size_t>(i)];
}

void MarketMenu::UpdateCoinData(engine::SceneObject& skinCoin, int i) {
    ShowLook(skinCoin, i, CoinSkinUsable(i), "coin");
    FollowWornSkin(skinCoin, i);
}

void MarketMenu::UpdateLevelData(engine::SceneObject& skinCoin, int i) {
    ShowLook(skinCoin, i, LevelSkinUsable(i), "level");
    FollowWornSkin(skinCoin, i);
}

void MarketMenu::ShowLook(engine::SceneObject& button, int i, bool usable, const char* symbol) {
    if (!gameConfig || i < 0 || static_cast<size_t>(i) >= gameConfig->skins.price.size()) {
        engine::Log::Errorf("MarketMenu: skin {} is not in the skin table; button left as is", i);
        return;
    }
    const UnitsConfig& skins = gameConfig->skins;
    // The picture lists may be shorter than the price list; a skin without a picture keeps the
    // sprite its button already has.
    const auto& sprites = usable ? skins.icon : skins.grey;
    if (auto* icon = ChildComponent<engine::Image>(button, "icon");
        icon && static_cast<size_t>(i) < sprites.size()) {
        icon->sprite = sprites[static_cast<size_t>(i)];
    }
    // The price is written only while it is going to be visible; a usable skin's old text stays,
    // hidden below.
    if (!usable) {
        if (auto* price = ChildComponent<engine::Text>(button, "current"))
            price->text = std::to_string(skins.price[static_cast<size_t>(i)]);
    }
    SetChildActive(button, "current", !usable);
    SetChildActive(button, symbol, !usable);
}

// Does nothing for a button whose skin is not the stored one, so refreshing other buttons leaves
// the frame alone.
void MarketMenu::FollowWornSkin(engine::SceneObject& button, int i) {
    engine::RectTransform* frame = selector.Get();
    if (!frame || i != WornSkin())
        return;
    // One slide at a time: a newer press sends the frame from where it is now.
    engine::Tweens::Kill(*frame);
    engine::UiTweens::AnchoredPosition(
        *frame, button.GetTransformAs<engine::RectTransform>().AnchoredPosition(), selectorSeconds);
}
