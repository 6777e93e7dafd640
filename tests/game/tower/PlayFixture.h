#pragma once
// Playing a level in the tests of destruction and of the tower's frame update: the real scene
// with the hero held still away from the tower (so nothing it touches changes the state under
// test), and small readers of pieces and units.

#include "game/data/Unit.h"
#include "game/hero/Player.h"
#include "tests/support/GameHarness.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class MeshRenderer;
}

namespace tower_test {

// Outside every platform and more than 5 world units from any unit on the tower.
inline constexpr glm::vec3 kAwayFromTheTower{0.0f, 0.1f, -10.0f};

// Loads `level` (zero-based) with units of the given weights (walker, mage) on its platforms.
Level& LoadLevel(testing_support::GameHarness& h, int level, float walkers = 0.0f,
                 float mages = 0.0f);
using testing_support::Hero;
// The hero stops moving (as in the opening sequence) and stands at `position`.
void HoldHero(const glm::vec3& position);

// The renderers drawn now in `platform`'s hierarchy (the pieces a destruction takes apart).
std::vector<engine::MeshRenderer*> VisibleRenderers(engine::SceneObject& platform);
// Live members of the unit set that are walkers, mages or fireballs.
std::vector<Unit*> Walkers(Level& level);
std::vector<Unit*> Mages(Level& level);
std::vector<Unit*> Fireballs(Level& level);
// The slot of the platform a unit stands on (-1 when it stands on none of them).
int SlotOf(Level& level, const Unit& unit);
// Where a point lies about the tower axis: degrees from +z towards +x, in (-180, 180].
float AxisAngle(const glm::vec3& p);
// The signed difference b - a of two such angles, in (-180, 180].
float AngleBetween(float a, float b);

}  // namespace tower_test
