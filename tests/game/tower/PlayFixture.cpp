/*
 * Prepares a level for the tower tests and reads back its units, visible pieces and angles. The
 * three unit lists share one filter over the level's live unit set, and AxisAngle yields the
 * degrees that AngleBetween compares.
 */
#include "PlayFixture.h"

#include "engine/render/MeshRenderer.h"
#include "game/data/Platform.h"

#include <cmath>
#include <numbers>

namespace tower_test {

Level& LoadLevel(testing_support::GameHarness& h, int level, float walkers, float mages) {
    h.StartAtLevel(level);
    // Set before LoadGame so the load sees these weights; at() throws for a level outside the
    // config.
    h.Config().levels.at(static_cast<size_t>(level)).unitChances = {walkers, mages};
    return h.LoadGame();
}

void HoldHero(const glm::vec3& position) {
    Player& hero = Hero();
    hero.isMovie = true;
    hero.GetTransform().SetPosition(position);
}

std::vector<engine::MeshRenderer*> VisibleRenderers(engine::SceneObject& platform) {
    std::vector<engine::MeshRenderer*> out;
    for (engine::MeshRenderer* r : platform.GetComponentsInChildren<engine::MeshRenderer>()) {
        if (r->Visible())
            out.push_back(r);
    }
    return out;
}

namespace {
template <typename Pred>
std::vector<Unit*> UnitsWhere(Level& level, Pred pred) {
    std::vector<Unit*> out;
    for (const auto& ref : level.units->items) {
        // A reference whose unit is gone yields null and is skipped.
        if (Unit* u = ref.Get(); u && pred(*u))
            out.push_back(u);
    }
    return out;
}
}  // namespace

std::vector<Unit*> Walkers(Level& level) {
    return UnitsWhere(level, [](const Unit& u) { return !u.isMage && !u.isFireball; });
}
std::vector<Unit*> Mages(Level& level) {
    return UnitsWhere(level, [](const Unit& u) { return u.isMage; });
}
std::vector<Unit*> Fireballs(Level& level) {
    return UnitsWhere(level, [](const Unit& u) { return u.isFireball; });
}

int SlotOf(Level& level, const Unit& unit) {
    for (size_t i = 0; i < level.platfroms.size(); ++i) {
        // Empty slots are passed over, so the index returned still counts them.
        if (level.platfroms[i] && unit.GetTransform().IsChildOf(level.platfroms[i]->GetTransform()))
            return static_cast<int>(i);
    }
    return -1;
}

float AxisAngle(const glm::vec3& p) {
    // With x first, +z reads 0 and +x reads 90.
    return std::atan2(p.x, p.z) * 180.0f / std::numbers::pi_v<float>;
}

float AngleBetween(float a, float b) {
    // fmod leaves d strictly within 360 either way, so one correction is enough: from 170 to -170
    // gives -340, then 20.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    // Exactly -180 becomes 180, keeping one value for a half turn.
    if (d <= -180.0f)
        d += 360.0f;
    return d;
}

}  // namespace tower_test
