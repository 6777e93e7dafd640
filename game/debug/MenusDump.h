#pragma once
// The "menus" section of state dumps, one member at a time:
//   "panels"     {"mainPanel","settingsPanel","shopPanel"}: each panel's own active flag;
//   "indicators" {"soundOn","soundOff","musicOn","musicOff","highlight"}: own active flags;
//   "subButtons" [{"name","active","position":[x,y]}]: the settings sub-buttons in fan-out
//                order, anchored positions in UI units;
//   "rate"       {"open","starsShown":[b x5],"confirmShown","starsCount","urisOpened":[...]};
//   "fps"        {"FPSDisplay": text, "ShowFps": text}: each overlay the scene has;
//   "shop", "reveal": the skin shop and the new-skin reveal (ShopDump).
// Every active flag is the object's own, whatever its parents are. A member whose component or
// field is missing is null. Other files add their members to the same object: the registered
// section is Describe(), to which each adds its own with an AddTo of its own.

#include "engine/core/Engine.h"

#include <nlohmann/json.hpp>

namespace MenusDump {

// Registers the "menus" section on the engine's debug registry; it reads the scene when a dump
// is written.
void Register(engine::Engine& engine);
// Adds the members above to `section`.
void AddTo(engine::Engine& engine, nlohmann::json& section);
// The section as AddTo fills an empty object.
nlohmann::json Describe(engine::Engine& engine);

}  // namespace MenusDump
