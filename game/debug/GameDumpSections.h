#pragma once
// The game's sections of the state dump (scripted runs, --dump-state):
//   "objects"  every object a component field refers to (ObjectsDump);
//   "menus"    the menus' panels, switches, fan-out, rate prompt and overlays (MenusDump);
//   "sounds"   every sound started on the silent backend, with its frame;
//   "menus"    the menus, the skin shop and the new-skin reveal (MenusDump);
//   "tower"    where play stands and the tower as --dump-tower prints it (TowerDump);
//   "server"   every web request (the switching-state server's) with what was sent and received.
// Register them once per engine, after the content is loaded; each reads the scene when the dump
// is written.

#include "engine/core/Engine.h"

void RegisterGameDumpSections(engine::Engine& engine);
