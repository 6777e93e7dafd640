#pragma once
// Marker components: no fields, no behaviour. Each is tested on the very object that carries
// the collider or renderer in question, never on a parent or child.

#include "engine/core/Component.h"

// A platform piece that burns when smashed (it takes the smash material and particles).
class Fireable : public engine::Component {};

// The collider of the cage on the end platform of a cage level (it carries End as well).
class Cage : public engine::Component {};

// The collider of the end platform, and of the cage.
class End : public engine::Component {};

// A coin object. Nothing tests for it.
class Coin : public engine::Component {};

// May be put on any object. Nothing tests for it.
class GravityController : public engine::Component {};
