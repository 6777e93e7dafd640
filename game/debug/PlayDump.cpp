/*
 * Captures the units, the main camera and the floating popups as three JSON sections. Register
 * ties one function to each, and each starts from a global entry point: the level, the main camera
 * or the hero. Units sorts the live units into three lists and has Describe build each entry, with
 * SlotOf finding the platform and FlightEnd the end of a fireball's path.
 */
#include "game/debug/PlayDump.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/script/DebugRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/Unit.h"
#include "game/debug/DumpJson.h"
#include "game/hero/IncomePopup.h"
#include "game/hero/Player.h"
#include "game/tower/Level.h"

namespace PlayDump {
namespace {

using DumpJson::Json;
using DumpJson::Vec;

// The slot of the platform `unit` hangs under, or null.
Json SlotOf(const Level& level, const Unit& unit) {
    // The slot is the index in platfroms. An empty reference is passed over but still counts, so
    // later platforms keep their numbers.
    for (size_t i = 0; i < level.platfroms.size(); ++i) {
        const engine::SceneObject* platform = level.platfroms[i].Get();
        if (platform && unit.GetTransform().IsChildOf(platform->GetTransform()))
            return static_cast<int>(i);
    }
    return nullptr;
}

// Where a fireball's flight ends if the tower stands still: the rest of its arc walked about
// the vertical axis through its height, as the tower's update walks it.
glm::vec3 FlightEnd(const Unit& fireball) {
    const glm::vec3 p = fireball.GetTransform().Position();
    // The axis point shares the fireball's height, so the turn changes neither height nor distance
    // from the axis. For example, at (2, 1, 0) with distance 180 and direction -1 the angle is
    // -180 degrees and the flight ends at (-2, 1, 0).
    const glm::vec3 axisPoint(0.0f, p.y, 0.0f);
    const float degrees = fireball.distance * static_cast<float>(fireball.direction);
    return axisPoint + engine::rotation::AngleAxis(degrees, {0.0f, 1.0f, 0.0f}) * (p - axisPoint);
}

// The kind flags are tested separately, so the members present differ by kind: a fireball has a
// target but no canMove, and only a mage has the throw members.
Json Describe(const Level& level, const Unit& u) {
    Json entry = Json::object();
    entry["slot"] = SlotOf(level, u);
    entry["position"] = Vec(u.GetTransform().Position());
    if (u.isFireball)
        entry["target"] = Vec(FlightEnd(u));
    entry["direction"] = u.direction;
    if (!u.isFireball)
        entry["canMove"] = u.canMove;
    entry["distance"] = u.distance;
    if (u.isMage) {
        entry["mageTimer"] = u.mageTimer;
        entry["isFire"] = u.isFire;
    }
    entry["isDestroyd"] = u.isDestroyd;
    return entry;
}

}  // namespace

nlohmann::json Units() {
    const Level* level = Level::instance.Get();
    // A level without a unit set also gives null; an empty set gives an object with three empty
    // lists.
    if (!level || !level->units)
        return nullptr;
    Json walkers = Json::array(), mages = Json::array(), fireballs = Json::array();
    for (const engine::Ref<Unit>& ref : level->units->items) {
        const Unit* u = ref.Get();
        if (!u)
            continue;
        // The fireball flag is tested first, so a unit with both flags set is listed with the
        // fireballs and not the mages.
        Json& list = u->isFireball ? fireballs : u->isMage ? mages : walkers;
        list.push_back(Describe(*level, *u));
    }
    Json out = Json::object();
    out["walkers"] = std::move(walkers);
    out["mages"] = std::move(mages);
    out["fireballs"] = std::move(fireballs);
    return DumpJson::Section(out);
}

nlohmann::json Camera() {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera)
        return nullptr;
    const engine::Transform& t = camera->GetTransform();
    Json out = Json::object();
    out["name"] = camera->Owner().name;
    out["position"] = Vec(t.Position());
    out["rotation"] = Vec(t.EulerAngles());
    out["forward"] = Vec(t.Forward());
    out["fieldOfView"] = camera->fieldOfView;
    return DumpJson::Section(out);
}

nlohmann::json Popups() {
    Json popups = Json::array();
    const Player* hero = Player::instance.Get();
    // Each step passes null on, so a missing hero, template or parent ends in an empty array,
    // where Units and Camera return null.
    const engine::Text* original = hero ? hero->scoreIncomeTemplate.Get() : nullptr;
    const engine::Transform* parent = original ? original->GetTransform().Parent() : nullptr;
    if (!parent)
        return DumpJson::Section(popups);
    // The hero's copies of the popup template live beside it until they are destroyed; the
    // template itself stays inactive.
    for (const engine::Transform* child : parent->Children()) {
        const engine::SceneObject& o = child->Owner();
        const auto* text = o.GetComponent<engine::Text>();
        // The template is excluded by its label's address, whatever its active state. Siblings
        // that lack a text or an IncomePopup are other UI, and inactive copies are not counted as
        // live.
        if (text == original || !text || !o.GetComponent<IncomePopup>() || !o.ActiveSelf())
            continue;
        Json entry = Json::object();
        entry["text"] = text->text;
        const auto* rect = dynamic_cast<const engine::RectTransform*>(child);
        entry["position"] = rect ? Vec(rect->AnchoredPosition()) : Json(nullptr);
        entry["alpha"] = text->color.a;
        popups.push_back(std::move(entry));
    }
    return DumpJson::Section(popups);
}

void Register(engine::Engine& engine) {
    engine::DebugRegistry& registry = engine.Service<engine::DebugRegistry>();
    // These callbacks capture nothing because the three functions find their objects through
    // globals at dump time.
    registry.RegisterDumpSection("units", [] { return Units(); });
    registry.RegisterDumpSection("camera", [] { return Camera(); });
    registry.RegisterDumpSection("popups", [] { return Popups(); });
}

}  // namespace PlayDump
