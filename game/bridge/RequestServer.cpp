// The switching-state server request of the bridge's start-up handshake: one POST of the game's
// identity, then, on the frame the answer has arrived, the answer read into the process's
// switching flags. No time limit of its own and no retry: the web client's limits end a
// transfer that does not finish, as an error.

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/WebForm.h"
#include "game/bridge/AdsManagerInfo.h"
#include "game/bridge/Const.h"
#include "game/bridge/ServerAnswer.h"

engine::Coroutine AdsManagerInfo::RequestServer() {
    engine::WebForm form;
    form.AddField("gameid", Const::GAME_ID);
    form.AddField("platid", Const::PLAT_ID);
    form.AddField("versionnumber", Const::VERSION_CODE);
    std::shared_ptr<const engine::HttpRequest> request =
        engine::Engine::Current().Service<engine::HttpClient>().PostForm(Const::SERVER_URL(), form);

    // A named awaiter: GCC 12 destroys the temporaries of a co_await expression twice, which
    // would release the request under the waiting coroutine.
    const engine::HttpRequest* pending = request.get();
    engine::WaitUntil finished([pending] { return pending->Done(); });
    co_await finished;

    if (!request->Error().empty()) {
        engine::Log::Info(request->Error());
        co_return;
    }
    engine::Log::Info("===================" + request->Body());
    ServerAnswer::Apply(request->Body(), Const::Flags());
}
