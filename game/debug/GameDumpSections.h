#pragma once
// The game's sections of the state dump (scripted runs, --dump-state):
//   "objects"  every object a component field refers to (ObjectsDump);
//   "menus"    the menus' panels, switches, fan-out, rate prompt, overlays, the skin shop and
//              the new-skin reveal (MenusDump);
//   "sounds"   every effect started on the silent backend, with its frame, levels and rate;
//   "music"    the background music: playing, position, volume, muted (AudioDump);
//   "tower"    where play stands and the tower as --dump-tower prints it (TowerDump);
//   "units"    the walkers, mages and fireballs on the tower (PlayDump);
//   "camera"   the main camera's position and orientation (PlayDump);
//   "popups"   the live score and time popups with their texts (PlayDump);
//   "server"   every web request (the switching-state server's) with what was sent and received.
// Register them once per engine, after the content is loaded; each reads the scene when the dump
// is written.

#include "engine/core/Engine.h"

void RegisterGameDumpSections(engine::Engine& engine);
