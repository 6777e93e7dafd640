#include "game/debug/GameDumpSections.h"

#include "engine/net/HttpClient.h"
#include "engine/script/DebugRegistry.h"
#include "game/debug/AudioDump.h"
#include "game/debug/MenusDump.h"
#include "game/debug/ObjectsDump.h"
#include "game/debug/PlayDump.h"
#include "game/debug/TowerDump.h"
#include "game/prefabs/GameContent.h"
#include "game/tower/Level.h"

#include <nlohmann/json.hpp>

void RegisterGameDumpSections(engine::Engine& engine) {
    engine.Service<engine::DebugRegistry>().RegisterDumpSection(
        "objects", [&engine] { return ObjectsDump::Describe(engine); });
    // The menus, the settings fan-out, the shop, the reveal, the rate prompt and the overlays.
    MenusDump::Register(engine);
    // Every effect started on the silent backend, with its levels and rate; the music.
    AudioDump::Register(engine);
    // State dumps of scripted runs carry the tower as --dump-tower prints it.
    engine.Service<engine::DebugRegistry>().RegisterDumpSection(
        "tower", [&engine]() -> nlohmann::json {
            const Level* level = Level::instance.Get();
            if (!level)
                return nullptr;
            return nlohmann::json::parse(TowerDump::Section(*level).dump());
        });
    // The units on the tower, the main camera and the score and time popups.
    PlayDump::Register(engine);
    // Every web request: where it went, what was sent, how it stands and what came back.
    engine.Service<engine::DebugRegistry>().RegisterDumpSection("server", [&engine] {
        nlohmann::json requests = nlohmann::json::array();
        for (const auto& request : engine.Service<engine::HttpClient>().Requests()) {
            requests.push_back({{"url", request->Url()},
                                {"body", request->RequestBody()},
                                {"contentType", request->ContentType()},
                                {"state", engine::HttpRequest::StateName(request->GetState())},
                                {"error", request->Error()},
                                {"received", request->Body()}});
        }
        return requests;
    });
}
