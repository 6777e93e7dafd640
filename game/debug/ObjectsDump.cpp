#include "game/debug/ObjectsDump.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace ObjectsDump {
namespace {

// Templates live under this root; their copies, not they, are what the player sees.
constexpr std::string_view kTemplatesRoot = "Templates";

void Collect(engine::SceneObject& o, nlohmann::json& out) {
    const auto& names = WatchedNames();
    if (!out.contains(o.name) && std::find(names.begin(), names.end(), o.name) != names.end()) {
        nlohmann::json entry = nlohmann::json::object();
        entry["active"] = o.ActiveInHierarchy();
        if (const auto* text = o.GetComponent<engine::Text>()) entry["text"] = text->text;
        if (const auto* rect = dynamic_cast<const engine::RectTransform*>(&o.GetTransform())) {
            entry["width"] = rect->Size().x;
        }
        if (const auto* image = o.GetComponent<engine::Image>();
            image && image->type == engine::ImageType::Filled) {
            entry["fill"] = image->fillAmount;
        }
        out[o.name] = std::move(entry);
    }
    for (engine::Transform* child : o.GetTransform().Children()) Collect(child->Owner(), out);
}

}  // namespace

const std::vector<std::string_view>& WatchedNames() {
    static const std::vector<std::string_view> names = {
        // the hero's fields
        "scoreLabel", "bestLabel", "currentLevelLabel", "nextLevelLabel", "coinsLabel", "finishMenu",
        "GameOverMenu", "shield", "tail", "death", "bubble", "normalView", "timerView", "timerFill",
        "timerText",
        // the tower's and the drag's
        "percentLabel", "fill", "menu",
        // the end screens' and their controls
        "finishLabel", "video", "RestartButton", "VIdeOAD", "Revive"};
    return names;
}

nlohmann::json Describe(engine::Engine& engine) {
    nlohmann::json out = nlohmann::json::object();
    for (engine::SceneObject* root : engine.RootObjects()) {
        if (root->name != kTemplatesRoot) Collect(*root, out);
    }
    return out;
}

}  // namespace ObjectsDump
