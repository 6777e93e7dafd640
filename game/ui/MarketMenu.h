#pragma once
// The skin shop's controller. It sits on the shop panel itself, which is inactive at scene
// start: its early set-up (the current instance) and its set-up (the twenty buttons) run the
// first time the panel is opened, so every scene load builds the buttons anew from the store
// and the hero's level. While the panel is active the hero's motion is suspended.
//
// Buttons are copies of two templates under `tabRoot`: coin skins 0 to 11 in three rows of
// four, level skins 12 to 19 in two rows below them. Each template carries the children
// "icon" (image), "current" (the price as text) and "coin" or "level" (the locked symbol).
// `selector` is the frame on the worn skin's button; it slides to a newly worn skin in 0.5 s.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

class GameConfig;

class MarketMenu : public engine::Component {
public:
    // The current shop, set when its panel is first opened; null before.
    static engine::Ref<MarketMenu> instance;

    static constexpr int coinSkinCount = 12;   // skins 0 to 11
    static constexpr int firstLevelSkin = 12;  // skins 12 to 19
    static constexpr int skinCount = 20;
    static constexpr double selectorSeconds = 0.5;

    // Source of the skin table (icons, grey icons, prices) (scene).
    std::shared_ptr<const GameConfig> gameConfig;
    // Templates of a coin-skin and a level-skin button (scene, inactive).
    engine::Ref<engine::SceneObject> skinCoinTemplate;
    engine::Ref<engine::SceneObject> skinLevelTemplate;
    // Parent of every created button (scene).
    engine::Ref<engine::Transform> tabRoot;
    // The frame marking the worn skin, in the buttons' coordinates (scene).
    engine::Ref<engine::RectTransform> selector;

    // Anchored positions of the buttons, UI units: coin skin i (0 to 11) and level skin b (12 to
    // 19). The level rows start 85 units below the last coin row, leaving room for a heading.
    static glm::vec2 CoinButtonPosition(int i);
    static glm::vec2 LevelButtonPosition(int b);

    void EarlySetUp() override;
    // Builds the twenty buttons and puts the selector on the worn skin's button.
    void SetUp() override;
    // The shop is about to show: its pictures are needed.
    void OnEnable() override;

    // Refreshes coin-skin button `skinCoin` for skin `i`: its icon, price and coin symbol by
    // whether the skin is owned, and the selector's slide when `i` is the worn skin.
    void UpdateCoinData(engine::SceneObject& skinCoin, int i);
    // The same for level-skin button `skinCoin`, usable once the hero's level reaches the price.
    void UpdateLevelData(engine::SceneObject& skinCoin, int i);

    // The buttons exist (the set-up has run in this scene).
    bool Built() const { return built; }
    // The button of skin `index`, or null before the set-up or for an index out of 0..19.
    engine::SceneObject* Button(int index) const;

    // Whether skin `i` may be worn now: coin skins when owned (skin 0 always), level skins when
    // the hero's level reaches their price.
    static bool CoinSkinUsable(int i);
    bool LevelSkinUsable(int i) const;

private:
    // The button's look: the usable icon, or the grey icon with its price and `symbol` shown.
    void ShowLook(engine::SceneObject& button, int i, bool usable, const char* symbol);
    // The selector slides to `button` when skin `i` is the worn one (read from the store now).
    void FollowWornSkin(engine::SceneObject& button, int i);
    engine::SceneObject& CreateButton(engine::SceneObject& source, int i, glm::vec2 at, int worn);

    std::vector<engine::Ref<engine::SceneObject>> buttons;  // by skin index
    bool built = false;
};
