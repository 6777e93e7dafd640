#pragma once
// The sound sections of the state dump:
//   "sounds"  [{"frame","sound","volume":[left,right],"rate"}]: every effect started on the
//             silent backend (headless and scripted runs), in order, with the frame it started
//             in, its file name, the levels the output was given (0 to 1, distance and pan
//             applied) and its playback rate;
//   "music"   {"playing","position","volume","muted","outputVolume","at"} of the background
//             music: whether its source plays, seconds into the track (null when it does not
//             play), the source's volume (0 to 1, what Music::Mute and Unmute set), whether it
//             is muted (volume 0: playing on silently), the level the output was last given and
//             the world position it is heard from. Null before any music manager started.
// Both read the audio state when a dump is written.

#include "engine/core/Engine.h"

#include <nlohmann/json.hpp>

namespace AudioDump {

// Registers both sections on the engine's debug registry.
void Register(engine::Engine& engine);

nlohmann::json Sounds(engine::Engine& engine);
nlohmann::json Music();

}  // namespace AudioDump
