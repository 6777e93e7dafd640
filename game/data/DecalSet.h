#pragma once
// The live splat decals the hero left on platforms.

#include "game/data/RuntimeSet.h"

class Decal;

class DecalSet : public RuntimeSet<Decal> {};
