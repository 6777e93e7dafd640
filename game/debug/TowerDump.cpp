#include "game/debug/TowerDump.h"

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "game/data/Bonus.h"
#include "game/data/CageUnit.h"
#include "game/data/Markers.h"
#include "game/data/Platform.h"
#include "game/data/Unit.h"
#include "game/hero/Player.h"
#include "game/prefabs/GameContent.h"
#include "game/tower/Level.h"

#include <cmath>
#include <numbers>

namespace {

using Json = TowerDump::Json;

// The turn about the vertical of a rotation that is a pure yaw, degrees in [0, 360).
float YawDegrees(const glm::quat& q) {
    float degrees = 2.0f * std::atan2(q.y, q.w) * 180.0f / std::numbers::pi_v<float>;
    degrees = std::fmod(degrees, 360.0f);
    if (degrees < 0.0f)
        degrees += 360.0f;
    // Round away float noise from the quaternion round trip (turns are authored in degrees).
    degrees = std::round(degrees * 1000.0f) / 1000.0f;
    return degrees >= 360.0f || degrees == 0.0f ? 0.0f : degrees;
}

int TemplateIndex(const engine::SceneObject& copy, const GameConfig& config) {
    for (size_t j = 0; j < config.platforms.size(); ++j) {
        if (config.platforms[j] && config.platforms[j]->name == copy.name)
            return static_cast<int>(j);
    }
    return -1;
}

const engine::SceneObject* TemplateOf(const engine::SceneObject& copy, const GameConfig& config) {
    int j = TemplateIndex(copy, config);
    return j >= 0 ? config.platforms[static_cast<size_t>(j)].Get() : config.platformEnd.Get();
}

Json Vec(const glm::vec3& v) {
    return Json::array({v.x, v.y, v.z});
}

Json CageOf(const engine::SceneObject& platform, const GameConfig& config) {
    for (engine::Transform* child : platform.GetTransform().Children()) {
        const CageUnit* cageUnit = child->Owner().GetComponent<CageUnit>();
        if (!cageUnit)
            continue;
        Json cage = Json::object();
        // The skin the character wears: the table entry whose mesh its renderer shows.
        int skin = -1;
        if (const auto* renderer =
                child->Owner().GetComponentInChildren<engine::MeshRenderer>(true)) {
            for (size_t k = 0; k < config.skins.mesh.size(); ++k) {
                if (config.skins.mesh[k] == renderer->mesh &&
                    config.skins.material[k] == renderer->sharedMaterial) {
                    skin = static_cast<int>(k);
                }
            }
        }
        cage["skin"] = skin;
        const engine::SceneObject* bubble = cageUnit->bubble.Get();
        cage["bubble"] = bubble && bubble->ActiveSelf();
        return cage;
    }
    return nullptr;
}

}  // namespace

Json TowerDump::Describe(const Level& level, const GameContent& content) {
    const GameConfig& config = *content.config;
    const Player* player = Player::instance.Get();
    Json out = Json::object();
    out["level"] = player ? player->level : 0;
    out["isBonus"] = level.levelConfig && level.levelConfig->isBonus;
    out["isIntro"] = player && player->isIntro;

    Json platforms = Json::array();
    Json cage = nullptr;
    for (size_t i = 0; i < level.platfroms.size(); ++i) {
        const engine::SceneObject* p = level.platfroms[i].Get();
        if (!p)
            continue;
        Json entry = Json::object();
        entry["slot"] = static_cast<int>(i);
        entry["y"] = p->GetTransform().Position().y;
        entry["templateIndex"] = TemplateIndex(*p, config);
        entry["isEnd"] = p->GetComponent<End>() != nullptr;
        glm::quat own{1.0f, 0.0f, 0.0f, 0.0f};
        if (const engine::SceneObject* t = TemplateOf(*p, config))
            own = t->GetTransform().LocalRotation();
        entry["turnDegrees"] = YawDegrees(p->GetTransform().LocalRotation() * glm::inverse(own));
        entry["unit"] = nullptr;
        if (const Platform* platform = p->GetComponent<Platform>()) {
            for (const auto& u : platform->units) {
                if (!u)
                    continue;
                entry["unit"] = Json{{"isMage", u->isMage}, {"distance", u->distance}};
                break;
            }
        }
        if (cage.is_null())
            cage = CageOf(*p, config);
        platforms.push_back(std::move(entry));
    }
    out["platforms"] = std::move(platforms);

    Json bonuses = Json::array();
    const std::string coinName = config.bonusCoin ? config.bonusCoin->name : std::string();
    for (engine::Transform* child : level.GetTransform().Children()) {
        const engine::SceneObject& o = child->Owner();
        const Bonus* bonus = o.GetComponent<Bonus>();
        if (!bonus || !o.ActiveSelf())
            continue;
        glm::vec3 position = child->Position();
        // A bonus floats 0.8 above the origin of its platform's slot.
        float slot = (0.1f - (position.y - 0.8f)) / Level::spaceHeight;
        Json entry = Json::object();
        entry["slot"] = static_cast<int>(std::lround(slot));
        entry["bonusType"] = static_cast<int>(bonus->bonusType);
        entry["isCoinTemplate"] = o.name == coinName;
        entry["position"] = Vec(position);
        bonuses.push_back(std::move(entry));
    }
    out["bonuses"] = std::move(bonuses);

    Json walls = Json::array();
    for (const engine::SceneObject* root : engine::Engine::Current().RootObjects()) {
        for (const TemplateObject& w : config.walls) {
            if (!w || w->name != root->name)
                continue;
            float y = root->GetTransform().Position().y;
            float index = (w->GetTransform().Position().y - y) / 9.6f;
            walls.push_back(Json{{"index", static_cast<int>(std::lround(index))}, {"y", y}});
            break;
        }
    }
    out["walls"] = std::move(walls);
    out["cage"] = std::move(cage);
    return out;
}

Json TowerDump::State(const Level& level) {
    Json out = Json::object();
    out["targetPlatform"] = level.targetPlatform;
    out["last"] = level.last;
    out["current"] = level.current;
    // The turn of the tower's forward axis about the vertical, signed.
    const glm::vec3 forward = level.GetTransform().Forward();
    out["rotationY"] = std::atan2(forward.x, forward.z) * 180.0f / std::numbers::pi_v<float>;
    out["platformCount"] = static_cast<int>(level.platfroms.size());
    return out;
}

Json TowerDump::Section(const Level& level, const GameContent& content) {
    Json out = State(level);
    Json generated = Describe(level, content);
    for (auto& [key, value] : generated.items())
        out[key] = std::move(value);
    return out;
}
