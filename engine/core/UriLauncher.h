#pragma once
// The platform operation "open a URI with the system" (a store page, a web address). Every URI
// asked for is recorded, in order, for tests and state dumps; the platform layer installs the
// handler that actually hands it to the system (the window does; headless and scripted runs
// install none, so they only record). The URI is passed on as one value, never through a shell.

#include "engine/core/Engine.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class UriLauncher : public EngineService {
public:
    explicit UriLauncher(Engine&) {}

    using Handler = std::function<void(const std::string& uri)>;

    // Records `uri` on the current engine's launcher and passes it to the installed handler.
    static void Open(const std::string& uri);

    void Launch(const std::string& uri);
    // Every URI asked for on this engine, oldest first.
    const std::vector<std::string>& Opened() const { return opened; }
    // Replaces the handler; an empty one only records.
    void SetHandler(Handler handler) { this->handler = std::move(handler); }

private:
    std::vector<std::string> opened;
    Handler handler;
};

}  // namespace engine
