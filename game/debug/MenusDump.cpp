/*
 * Gathers the state of the menus, the rate prompt and the frame-rate overlays into one JSON
 * object. Register hooks Describe to the debug registry, Describe creates the object and AddTo
 * fills it. AddTo looks up the menu and the settings fan once and hands them to the helpers, which
 * accept null pointers. The shop and reveal members come from ShopDump.
 */
#include "game/debug/MenusDump.h"

#include "engine/core/UriLauncher.h"
#include "engine/script/DebugRegistry.h"
#include "engine/ui/RectTransform.h"
#include "game/debug/ShopDump.h"
#include "game/ui/FPSDisplay.h"
#include "game/ui/MainMenu.h"
#include "game/ui/RateMenu.h"
#include "game/ui/SettingsButton.h"
#include "game/ui/ShowFps.h"

namespace MenusDump {
namespace {

using Json = nlohmann::json;

// The first component of type T in the scene, active or not, depth-first in creation order.
template <typename T>
T* FindComponent(engine::Engine& engine) {
    for (engine::SceneObject* root : engine.RootObjects()) {
        if (T* found = root->GetComponentInChildren<T>(true))
            return found;
    }
    return nullptr;
}

// Null means the reference has no object; false means the object is there but switched off.
Json ActiveSelf(const engine::Ref<engine::SceneObject>& o) {
    const engine::SceneObject* object = o.Get();
    return object ? Json(object->ActiveSelf()) : Json(nullptr);
}

Json Panels(const MainMenu* menu) {
    if (!menu)
        return nullptr;
    Json panels = Json::object();
    panels["mainPanel"] = ActiveSelf(menu->mainPanel);
    panels["settingsPanel"] = ActiveSelf(menu->settingsPanel);
    panels["shopPanel"] = ActiveSelf(menu->shopPanel);
    return panels;
}

Json Indicators(const MainMenu* menu, const SettingsButton* fan) {
    Json indicators = Json::object();
    // Stands in for the fields of a missing menu or fan, so that all five keys are still written,
    // with null values.
    const engine::Ref<engine::SceneObject> none;
    indicators["soundOn"] = ActiveSelf(menu ? menu->soundOn : none);
    indicators["soundOff"] = ActiveSelf(menu ? menu->soundOff : none);
    indicators["musicOn"] = ActiveSelf(menu ? menu->musicOn : none);
    indicators["musicOff"] = ActiveSelf(menu ? menu->musicOff : none);
    indicators["highlight"] = ActiveSelf(fan ? fan->highlight : none);
    return indicators;
}

Json SubButtons(const SettingsButton* fan) {
    if (!fan)
        return nullptr;
    Json buttons = Json::array();
    for (const engine::Ref<engine::SceneObject>& ref : fan->subButtons) {
        const engine::SceneObject* button = ref.Get();
        if (!button) {
            // A null entry keeps the later buttons at their own index: a list whose second
            // reference is empty gives [first, null, third].
            buttons.push_back(nullptr);
            continue;
        }
        Json entry = Json::object();
        entry["name"] = button->name;
        entry["active"] = button->ActiveSelf();
        if (const auto* rect =
                dynamic_cast<const engine::RectTransform*>(&button->GetTransform())) {
            const glm::vec2 at = rect->AnchoredPosition();
            // Two numbers in braces become a JSON array. This Json stores doubles, so the floats
            // are widened and 0.1f prints as 0.10000000149011612, unlike in the sections built
            // with DumpJson.
            entry["position"] = {at.x, at.y};
        } else {
            entry["position"] = nullptr;
        }
        buttons.push_back(std::move(entry));
    }
    return buttons;
}

Json Rate(engine::Engine& engine) {
    Json rate = Json::object();
    const RateMenu* prompt = RateMenu::instance.Get();
    rate["open"] = prompt ? Json(prompt->Owner().ActiveSelf()) : Json(nullptr);
    Json stars = Json::array();
    if (prompt) {
        for (const engine::Ref<engine::SceneObject>& star : prompt->stars)
            stars.push_back(ActiveSelf(star));
    }
    // Null tells a missing prompt from a prompt that has no stars, which gives an empty array.
    rate["starsShown"] = prompt ? stars : Json(nullptr);
    Json confirm = nullptr;
    // The confirm state is read from the object that is the parent of the yesText label, so moving
    // the label under another parent changes what is reported. It stays null if the prompt, the
    // label or the parent is missing.
    if (const engine::Text* label = prompt ? prompt->yesText.Get() : nullptr) {
        if (const engine::Transform* parent = label->GetTransform().Parent())
            confirm = parent->Owner().ActiveSelf();
    }
    rate["confirmShown"] = confirm;
    rate["starsCount"] = prompt ? Json(prompt->StarsCount()) : Json(nullptr);
    // With no launcher service the list is empty rather than null.
    const engine::UriLauncher* uris = engine.FindService<engine::UriLauncher>();
    rate["urisOpened"] = uris ? Json(uris->Opened()) : Json::array();
    return rate;
}

Json Fps(engine::Engine& engine) {
    Json fps = Json::object();
    // An overlay the scene lacks leaves its key out altogether; a null FPSDisplay means the
    // overlay exists but has no label.
    if (const FPSDisplay* display = FindComponent<FPSDisplay>(engine)) {
        const engine::Text* label = display->label.Get();
        fps["FPSDisplay"] = label ? Json(label->text) : Json(nullptr);
    }
    if (const ShowFps* gui = FindComponent<ShowFps>(engine))
        fps["ShowFps"] = gui->Text();
    return fps;
}

}  // namespace

// Members of the same name are overwritten and others are kept. The section must be an object or
// null, since indexing any other JSON type by a string key throws.
void AddTo(engine::Engine& engine, Json& section) {
    const MainMenu* menu = MainMenu::instance.Get();
    const SettingsButton* fan = FindComponent<SettingsButton>(engine);
    section["panels"] = Panels(menu);
    section["indicators"] = Indicators(menu, fan);
    section["subButtons"] = SubButtons(fan);
    section["rate"] = Rate(engine);
    section["fps"] = Fps(engine);
    section["shop"] = ShopDump::Shop(engine);
    section["reveal"] = ShopDump::Reveal(engine);
}

Json Describe(engine::Engine& engine) {
    Json section = Json::object();
    AddTo(engine, section);
    return section;
}

void Register(engine::Engine& engine) {
    engine.Service<engine::DebugRegistry>().RegisterDumpSection(
        "menus", [&engine] { return Describe(engine); });
}

}  // namespace MenusDump
