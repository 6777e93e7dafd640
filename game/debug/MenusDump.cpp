#include "game/debug/MenusDump.h"

#include "engine/script/DebugRegistry.h"
#include "game/debug/ShopDump.h"

nlohmann::json MenusDump::Describe(engine::Engine& engine) {
    nlohmann::json menus = nlohmann::json::object();
    menus["shop"] = ShopDump::Shop(engine);
    menus["reveal"] = ShopDump::Reveal(engine);
    return menus;
}

void MenusDump::Register(engine::Engine& engine) {
    engine.Service<engine::DebugRegistry>().RegisterDumpSection(
        "menus", [&engine] { return Describe(engine); });
}
