#include "game/debug/ObjectsDump.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/hero/Player.h"

#include <algorithm>
#include <map>
#include <string>
#include <type_traits>

namespace ObjectsDump {
namespace {

// Templates live under this root; their copies, not they, are what the player sees.
constexpr std::string_view kTemplatesRoot = "Templates";

nlohmann::json Entry(const engine::SceneObject& o) {
    nlohmann::json entry = nlohmann::json::object();
    entry["active"] = o.ActiveInHierarchy();
    if (const auto* text = o.GetComponent<engine::Text>())
        entry["text"] = text->text;
    if (const auto* rect = dynamic_cast<const engine::RectTransform*>(&o.GetTransform()))
        entry["width"] = rect->Size().x;
    if (const auto* image = o.GetComponent<engine::Image>();
        image && image->type == engine::ImageType::Filled) {
        entry["fill"] = image->fillAmount;
    }
    return entry;
}

// Every watched object, depth-first from the roots in creation order.
void Collect(engine::SceneObject& o, std::vector<engine::SceneObject*>& out) {
    const auto& names = WatchedNames();
    if (std::find(names.begin(), names.end(), o.name) != names.end())
        out.push_back(&o);
    for (engine::Transform* child : o.GetTransform().Children())
        Collect(child->Owner(), out);
}

// "root/.../name": where an object whose name another object also has sits.
std::string Path(const engine::SceneObject& o) {
    std::string path = o.name;
    for (const engine::Transform* t = o.GetTransform().Parent(); t; t = t->Parent())
        path = t->Owner().name + "/" + path;
    return path;
}

// The objects the hero's fields refer to: they keep their plain names when another object
// shares one (the cage's bubble and the hero's, for one).
std::vector<const engine::SceneObject*> HeroFieldObjects() {
    std::vector<const engine::SceneObject*> objects;
    const Player* hero = Player::instance.Get();
    if (!hero)
        return objects;
    auto add = [&objects](const auto& ref) {
        if (const auto* target = ref.Get()) {
            if constexpr (std::is_same_v<std::decay_t<decltype(*target)>, engine::SceneObject>)
                objects.push_back(target);
            else
                objects.push_back(&target->Owner());
        }
    };
    add(hero->scoreLabel);
    add(hero->bestLabel);
    add(hero->currentLevelLabel);
    add(hero->nextLevelLabel);
    add(hero->coinsLabel);
    add(hero->finishMenu);
    add(hero->GameOverMenu);
    add(hero->shield);
    add(hero->tail);
    add(hero->death);
    add(hero->normalView);
    add(hero->timerView);
    add(hero->timerFill);
    add(hero->timerText);
    add(hero->bubble);
    return objects;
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
    std::vector<engine::SceneObject*> found;
    for (engine::SceneObject* root : engine.RootObjects()) {
        if (root->name != kTemplatesRoot)
            Collect(*root, found);
    }
    const std::vector<const engine::SceneObject*> heroObjects = HeroFieldObjects();
    auto isHeros = [&heroObjects](const engine::SceneObject* o) {
        return std::find(heroObjects.begin(), heroObjects.end(), o) != heroObjects.end();
    };

    // The plain name goes to the hero's object of that name, else to the first one found; every
    // other object of the name is keyed by its path (with "#2", "#3", ... if that repeats too).
    std::map<std::string, const engine::SceneObject*> plain;
    for (const engine::SceneObject* o : found) {
        auto [it, inserted] = plain.emplace(o->name, o);
        if (!inserted && isHeros(o) && !isHeros(it->second))
            it->second = o;
    }
    nlohmann::json out = nlohmann::json::object();
    for (const engine::SceneObject* o : found) {
        std::string key = o->name;
        if (plain[o->name] != o) {
            key = Path(*o);
            const std::string base = key;
            for (int n = 2; out.contains(key); ++n)
                key = base + "#" + std::to_string(n);
        }
        out[key] = Entry(*o);
    }
    return out;
}

}  // namespace ObjectsDump
