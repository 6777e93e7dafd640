#pragma once
// The live units (walkers, mages, fireballs); the tower walks it every frame.

#include "game/data/RuntimeSet.h"

class Unit;

class UnitSet : public RuntimeSet<Unit> {};
