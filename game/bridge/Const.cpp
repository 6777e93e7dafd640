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
