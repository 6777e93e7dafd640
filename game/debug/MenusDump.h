#pragma once
// The "menus" section of the state dump: the menus' state as scripted runs read it. Holds
// "shop" and "reveal" (ShopDump).

#include "engine/core/Engine.h"

#include <nlohmann/json.hpp>

class MenusDump {
public:
    static nlohmann::json Describe(engine::Engine& engine);
    // Registers the section on the engine's debug registry.
    static void Register(engine::Engine& engine);
};
