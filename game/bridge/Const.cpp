/*
 * Keeps the switching flags and the server endpoint in one service object of the current engine
 * and gives the rest of the game access to them. Each accessor goes through ProcessState, so
 * readers and writers under the same engine share one copy. RequestServer passes the endpoint to
 * the web client and later lets ServerAnswer::Apply write into the flags, while Describe reads
 * both back beside the fixed constants.
 */
#include "game/bridge/Const.h"

#include "engine/core/Engine.h"

namespace {

// What lives as long as the process: the engine is the process's lifetime.
class ConstProcessState : public engine::EngineService {
public:
    explicit ConstProcessState(engine::Engine&) {}
    Const::Switches flags;
    std::string serverUrl;
};

// Looks the service up on each call instead of keeping a static pointer, so a test that starts a
// new engine does not see the flags of the one before.
ConstProcessState& ProcessState() {
    return engine::Engine::Current().Service<ConstProcessState>();
}

}  // namespace

Const::Switches& Const::Flags() {
    return ProcessState().flags;
}

const std::string& Const::SERVER_URL() {
    return ProcessState().serverUrl;
}

void Const::SetServerUrl(std::string url) {
    ProcessState().serverUrl = std::move(url);
}

// The ordered JSON type keeps insertion order, so the order of these statements is the order of
// the dump. The result is a snapshot: later flag changes do not reach it.
nlohmann::ordered_json Const::Describe() {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["NATIVE_CMD_INIT"] = NATIVE_CMD_INIT;
    out["NATIVE_CMD_INIT_AD"] = NATIVE_CMD_INIT_AD;
    out["NATIVE_CMD_HIDE_COVER"] = NATIVE_CMD_HIDE_COVER;
    out["NATIVE_CMD_VIBRATE"] = NATIVE_CMD_VIBRATE;
    out["NATIVE_CMD_SHOW_MORE"] = NATIVE_CMD_SHOW_MORE;
    out["CMD_SHOW_VIEDO"] = CMD_SHOW_VIEDO;
    out["CMD_SHOW_INTERSTITIAL"] = CMD_SHOW_INTERSTITIAL;
    out["CMD_CLOSE_VIEDO"] = CMD_CLOSE_VIEDO;
    out["CMD_CLOSE_INTERSTITIAL"] = CMD_CLOSE_INTERSTITIAL;
    out["CMD_SHOW_BANNER"] = CMD_SHOW_BANNER;
    out["CMD_HIDE_BANNER"] = CMD_HIDE_BANNER;
    out["FLAG"] = std::string(FLAG);
    out["FLAG_TRUE"] = std::string(FLAG_TRUE);
    out["FLAG_FALSE"] = std::string(FLAG_FALSE);
    out["GAME_ID"] = GAME_ID;
    out["PLAT_ID"] = PLAT_ID;
    out["VERSION_CODE"] = VERSION_CODE;
    out["SERVER_PATH"] = std::string(SERVER_PATH);
    out["SERVER_URL"] = SERVER_URL();
    const Switches& f = Flags();
    out["adShow"] = f.adShow;
    out["permanent_banner"] = f.permanent_banner;
    out["inference_status"] = f.inference_status;
    out["little_native_ad"] = f.little_native_ad;
    out["box_status"] = f.box_status;
    out["table_screen"] = f.table_screen;
    out["table_screen_rate"] = f.table_screen_rate;
    out["interstitialRate"] = f.interstitialRate;
    out["notchHeight"] = f.notchHeight;
    out["forceToExit"] = f.forceToExit;
    out["excludeForce"] = f.excludeForce;
    out["autoVedio"] = f.autoVedio;
    return out;
}
