/*
 * Builds JSON from a level's generation record, which holds what was built, and from the objects
 * its references still reach, which supply the current positions. Describe gathers platforms,
 * bonuses, walls and cage through one helper each, while State reads the level's own counters and
 * its turn. Section joins the two into one flat object, and nothing in the level is changed.
 */
#include "game/debug/TowerDump.h"

#include "game/data/CageUnit.h"
#include "game/data/Unit.h"
#include "game/hero/Player.h"
#include "game/tower/Level.h"

#include <cmath>
#include <numbers>

namespace {

using Json = TowerDump::Json;

Json Vec(const glm::vec3& v) {
    return Json::array({v.x, v.y, v.z});
}

Json PlatformsOf(const GenerationRecord& record) {
    Json platforms = Json::array();
    for (size_t i = 0; i < record.slots.size(); ++i) {
        const GenerationRecord::Slot& slot = record.slots[i];
        const engine::SceneObject* p = slot.platform.Get();
        // A slot whose platform is gone gives no entry, so array positions can differ from slot
        // numbers: with slot 0 gone, the first entry carries slot 1.
        if (!p)
            continue;
        Json entry = Json::object();
        entry["slot"] = static_cast<int>(i);
        entry["y"] = p->GetTransform().Position().y;
        entry["templateIndex"] = slot.templateIndex;
        entry["isEnd"] = slot.isEnd;
        entry["turnDegrees"] = slot.turnDegrees;
        entry["unit"] = nullptr;
        // A unit dies with its destroyed platform's pieces; until then it walks on.
        if (const Unit* u = slot.unit.Get())
            entry["unit"] = Json{{"isMage", u->isMage}, {"distance", u->distance}};
        platforms.push_back(std::move(entry));
    }
    return platforms;
}

Json BonusesOf(const GenerationRecord& record) {
    Json bonuses = Json::array();
    for (const GenerationRecord::PlacedBonus& placed : record.bonuses) {
        // A collected bonus is gone; the tower turns the others with it.
        const engine::SceneObject* o = placed.object.Get();
        // An object that still exists but is switched off is left out as well.
        if (!o || !o->ActiveSelf())
            continue;
        Json entry = Json::object();
        entry["slot"] = placed.slot;
        entry["bonusType"] = static_cast<int>(placed.bonusType);
        entry["isCoinTemplate"] = placed.isCoinTemplate;
        entry["position"] = Vec(o->GetTransform().Position());
        bonuses.push_back(std::move(entry));
    }
    return bonuses;
}

Json WallsOf(const GenerationRecord& record) {
    Json walls = Json::array();
    for (const GenerationRecord::Wall& wall : record.walls) {
        if (const engine::SceneObject* o = wall.object.Get())
            walls.push_back(Json{{"index", wall.index}, {"y", o->GetTransform().Position().y}});
    }
    return walls;
}

Json CageOf(const GenerationRecord& record) {
    // Null stands for three cases alike: no cage in the record, no platform for it, or a character
    // that no longer exists.
    if (!record.cage || !record.cage->platform)
        return nullptr;
    const CageUnit* character = record.cage->character.Get();
    if (!character)
        return nullptr;
    Json cage = Json::object();
    cage["skin"] = record.cage->skin;
    const engine::SceneObject* bubble = character->bubble.Get();
    cage["bubble"] = bubble && bubble->ActiveSelf();
    return cage;
}

}  // namespace

Json TowerDump::Describe(const Level& level) {
    const Player* player = Player::instance.Get();
    Json out = Json::object();
    // Without a hero, level reads 0 and isIntro false, so these values alone do not prove that a
    // hero exists.
    out["level"] = player ? player->level : 0;
    out["isBonus"] = level.levelConfig && level.levelConfig->isBonus;
    out["isIntro"] = player && player->isIntro;
    out["platforms"] = PlatformsOf(level.generation);
    out["bonuses"] = BonusesOf(level.generation);
    out["walls"] = WallsOf(level.generation);
    out["cage"] = CageOf(level.generation);
    return out;
}

Json TowerDump::State(const Level& level) {
    Json out = Json::object();
    out["targetPlatform"] = level.targetPlatform;
    out["last"] = level.last;
    out["current"] = level.current;
    // The turn of the tower's forward axis about the vertical, signed.
    const glm::vec3 forward = level.GetTransform().Forward();
    // With x as the first argument, a forward of (0, 0, 1) gives 0, (1, 0, 0) gives 90 and (-1, 0,
    // 0) gives -90.
    out["rotationY"] = std::atan2(forward.x, forward.z) * 180.0f / std::numbers::pi_v<float>;
    out["platformCount"] = static_cast<int>(level.platfroms.size());
    return out;
}

Json TowerDump::Section(const Level& level) {
    Json out = State(level);
    Json generated = Describe(level);
    // The two key sets do not overlap; a key added to both would end with Describe's value. The
    // map keeps insertion order, so State's keys print first.
    for (auto& [key, value] : generated.items())
        out[key] = std::move(value);
    return out;
}
