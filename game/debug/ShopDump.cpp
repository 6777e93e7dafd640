/*
 * Describes the skin shop and the new-skin reveal as JSON. Shop and Reveal each locate their
 * component with FindInScene and return null when the scene has none. Shop goes through the skin
 * indexes and turns each button it finds into an entry through Button, while Reveal reports the
 * shown skin, the icon's place and the glow's size and angle.
 */
#include "game/debug/ShopDump.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/data/GameConfig.h"
#include "game/ui/MarketMenu.h"
#include "game/ui/NewSkinMenu.h"
#include "game/ui/SkinButtonCoins.h"
#include "game/ui/SkinButtonLevels.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace {

using Json = nlohmann::json;

// The scene's component of kind T, awake or still waiting under an inactive panel.
template <typename T>
T* FindInScene(engine::Engine& engine, const engine::Ref<T>& instance) {
    // The registered instance is tried first; the walk over the whole scene runs only when that
    // reference is empty.
    if (T* t = instance.Get())
        return t;
    for (engine::SceneObject* root : engine.RootObjects()) {
        if (T* t = root->GetComponentInChildren<T>(true))
            return t;
    }
    return nullptr;
}

Json Anchored(const engine::Transform& t) {
    const auto* rect = dynamic_cast<const engine::RectTransform*>(&t);
    if (!rect)
        return nullptr;
    const glm::vec2 at = rect->AnchoredPosition();
    return {at.x, at.y};
}

// A missing child reads as false, the same as a hidden one.
bool ChildShown(const engine::SceneObject& button, const char* name) {
    const engine::Transform* child = button.GetTransform().Find(name);
    return child && child->Owner().ActiveSelf();
}

Json Button(const MarketMenu& shop, const engine::SceneObject& button, int index) {
    // This one test picks the component that holds the price, the rule for usable and the name of
    // the symbol child. It also sets the meaning of the price: coins for one kind, a required
    // level for the other.
    const bool coins = index < MarketMenu::coinSkinCount;
    Json b;
    b["index"] = index;
    b["kind"] = coins ? "coins" : "levels";
    if (coins) {
        const auto* c = button.GetComponent<SkinButtonCoins>();
        b["price"] = c ? Json(c->price) : Json(nullptr);
        b["usable"] = MarketMenu::CoinSkinUsable(index);
    } else {
        const auto* l = button.GetComponent<SkinButtonLevels>();
        b["price"] = l ? Json(l->price) : Json(nullptr);
        b["usable"] = shop.LevelSkinUsable(index);
    }
    const engine::Transform* icon = button.GetTransform().Find("icon");
    const auto* image = icon ? icon->Owner().GetComponent<engine::Image>() : nullptr;
    // Null if the icon child, its image or the sprite is missing.
    b["icon"] = image && image->sprite ? Json(image->sprite->name) : Json(nullptr);
    b["priceShown"] = ChildShown(button, "current");
    b["symbolShown"] = ChildShown(button, coins ? "coin" : "level");
    b["position"] = Anchored(button.GetTransform());
    return b;
}

}  // namespace

nlohmann::json ShopDump::Shop(engine::Engine& engine) {
    const MarketMenu* shop = FindInScene(engine, MarketMenu::instance);
    if (!shop)
        return nullptr;
    Json out;
    out["built"] = shop->Built();
    out["open"] = shop->Owner().ActiveSelf();
    const engine::RectTransform* selector = shop->selector.Get();
    out["selector"] = selector ? Anchored(*selector) : Json(nullptr);
    Json buttons = Json::array();
    // An index without a button is skipped, not written as null, so an entry's place in the array
    // can differ from its skin index; read the index member instead.
    for (int i = 0; i < MarketMenu::skinCount; ++i) {
        if (const engine::SceneObject* button = shop->Button(i))
            buttons.push_back(Button(*shop, *button, i));
    }
    out["buttons"] = std::move(buttons);
    return out;
}

nlohmann::json ShopDump::Reveal(engine::Engine& engine) {
    const NewSkinMenu* reveal = FindInScene(engine, NewSkinMenu::instance);
    if (!reveal)
        return nullptr;
    Json out;
    out["open"] = reveal->Owner().ActiveSelf();
    out["index"] = reveal->ShownIndex();
    const engine::Image* icon = reveal->icon.Get();
    out["iconPosition"] = icon ? Anchored(icon->GetTransform()) : Json(nullptr);
    if (const engine::Image* glow = reveal->glow.Get()) {
        const engine::Transform& t = glow->GetTransform();
        // Only the x scale is reported, so a change to y or z alone would not show.
        out["glowScale"] = t.LocalScale().x;
        // The turn about z: where the glow's own x axis points in its parent's plane.
        const glm::vec3 x = t.LocalRotation() * glm::vec3(1.0f, 0.0f, 0.0f);
        double degrees = std::atan2(static_cast<double>(x.y), static_cast<double>(x.x)) * 180.0 /
                         3.14159265358979323846;
        // The arctangent gives -180 to 180 degrees; adding a full turn to negatives keeps the
        // angle from jumping in sign at the half turn. An x axis pointing along (0, -1) gives -90,
        // reported as 270.
        if (degrees < 0.0)
            degrees += 360.0;
        out["glowAngle"] = degrees;
    } else {
        // Both keys are written even without a glow, so the members stay the same.
        out["glowScale"] = nullptr;
        out["glowAngle"] = nullptr;
    }
    return out;
}
