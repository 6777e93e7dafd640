#pragma once
// The sections of the state dump that show play as the player sees it:
//   "units"   {"walkers":[...], "mages":[...], "fireballs":[...]}, each list in the order the
//             tower walks the unit set. A walker: {"slot","position","direction","canMove",
//             "distance","isDestroyd"}; a mage adds "mageTimer" (seconds since its last throw)
//             and "isFire"; a fireball: {"slot","position","target","direction","distance",
//             "isDestroyd"}, where "target" is the world point its flight ends at as the tower
//             stands now: its position turned about the tower axis by distance x direction
//             degrees. "slot" is the platform the unit hangs under (null for none); positions
//             are world coordinates, distances degrees of arc. Null without a tower.
//   "camera"  {"name","position","rotation","forward","fieldOfView"} of the main camera: world
//             position, Euler angles in degrees (z, then x, then y), the unit forward axis and
//             the vertical field of view in degrees. Null without an enabled camera.
//   "popups"  [{"text","position","alpha"}]: every live score or time popup ("+5", "+00:05") in
//             the order they appeared, with its anchored position in UI units and its opacity.
// Each reads the scene when a dump is written.

#include "engine/core/Engine.h"

#include <nlohmann/json.hpp>

namespace PlayDump {

// Registers the three sections on the engine's debug registry.
void Register(engine::Engine& engine);

nlohmann::json Units();
nlohmann::json Camera();
nlohmann::json Popups();

}  // namespace PlayDump
