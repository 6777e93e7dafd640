#pragma once
// Reading a generated tower back for the tests: the dump (what --dump-tower prints) and a few
// counts over it.

#include "game/debug/TowerDump.h"
#include "tests/support/GameHarness.h"

#include <string>
#include <vector>

namespace tower_test {

using Json = TowerDump::Json;

// The dump of the current tower.
Json Dump(testing_support::GameHarness& h);

// Platform templates' indices by name.
int PlatformIndex(testing_support::GameHarness& h, const std::string& name);
// A chance table weighing only the given platform template (all others 0).
std::vector<float> Only(testing_support::GameHarness& h, int platformIndex, float weight = 1.0f);

}  // namespace tower_test
