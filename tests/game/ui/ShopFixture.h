#pragma once
// What the shop and reveal tests share: the real game scene, the shop opened the way the main
// menu opens it (its panel "shopPanel" activated) and read back through the buttons' children.

#include "engine/audio/AudioRecording.h"
#include "engine/audio/AudioSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/MarketMenu.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace shop_test {

constexpr double kDt = 0.02;

// The game with its packaged sounds, so the sound pool answers real ids for each file.
class ShopHarness : public testing_support::GameHarness {
public:
    ShopHarness() { Engine().Service<engine::AudioSystem>().SetAssetDirectory(SHOP_TEST_SFX_DIR); }
};

// Activates the shop panel and runs the frame whose set-ups build the buttons.
inline MarketMenu& OpenShop(testing_support::GameHarness& h) {
    h.Object("shopPanel").SetActive(true);
    h.RunFrames(1, kDt);
    MarketMenu* shop = MarketMenu::instance.Get();
    if (!shop || !shop->Built())
        throw std::runtime_error("the shop did not build when its panel opened");
    return *shop;
}

inline engine::SceneObject& ButtonOf(int index) {
    engine::SceneObject* b = MarketMenu::instance->Button(index);
    if (!b)
        throw std::runtime_error("the shop has no button " + std::to_string(index));
    return *b;
}

// The own active flag of a button's child (its parents aside).
inline bool ChildShown(int index, const char* child) {
    engine::Transform* t = ButtonOf(index).GetTransform().Find(child);
    return t && t->Owner().ActiveSelf();
}

inline std::string IconName(int index) {
    engine::Transform* t = ButtonOf(index).GetTransform().Find("icon");
    const auto* image = t ? t->Owner().GetComponent<engine::Image>() : nullptr;
    return image && image->sprite ? image->sprite->name : "";
}

inline std::string PriceText(int index) {
    engine::Transform* t = ButtonOf(index).GetTransform().Find("current");
    const auto* text = t ? t->Owner().GetComponent<engine::Text>() : nullptr;
    return text ? text->text : "";
}

inline glm::vec2 Anchored(const engine::SceneObject& o) {
    return o.GetTransformAs<engine::RectTransform>().AnchoredPosition();
}

inline glm::vec2 SelectorAt() {
    return MarketMenu::instance->selector->AnchoredPosition();
}

// How many times the new-hero sound has been asked of the sound pool.
inline int NewHeroSounds(testing_support::GameHarness& h) {
    const engine::AudioRecording* rec = h.Engine().Service<engine::AudioSystem>().Recording();
    int id = -1;
    for (const engine::AudioCall& c : rec->CallsOf(engine::AudioCall::Kind::PoolLoad)) {
        if (c.file == "newHero.wav")
            id = c.handle;
    }
    if (id < 0)
        throw std::runtime_error("the sound pool has no newHero.wav");
    int n = 0;
    for (const engine::AudioCall& c : rec->CallsOf(engine::AudioCall::Kind::PoolPlay))
        n += c.handle == id;
    return n;
}

}  // namespace shop_test
