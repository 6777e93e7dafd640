#pragma once
// The listener the bridge hands to the native layer's activity: behind a proxy of the Java
// interface "com.kelt.brami.omra.ExActivityListener", whose one method, sendToOrbel(String),
// the native layer calls with each message, on any thread. The listener logs the message and
// hands it to the main thread, where the current AdsManagerInfo::Instance (not necessarily the
// bridge that made this listener) handles it; messages are handled in arrival order. It keeps
// no state of the game.

#include "engine/core/Engine.h"
#include "engine/java/JavaObject.h"

#include <string>
#include <string_view>

class ExActivityListener {
public:
    // The Java interface the proxy implements, and its one method.
    static constexpr std::string_view kInterface = "com.kelt.brami.omra.ExActivityListener";
    static constexpr std::string_view kMethod = "sendToOrbel";

    // `engine` is the engine whose main thread handles the messages; it outlives the proxy's
    // calls (the Java side stops calling when the process ends).
    explicit ExActivityListener(engine::Engine& engine) : engine(engine) {}

    // Any thread.
    void sendToOrbel(const std::string& ss);

    // A proxy of kInterface forwarding to a new listener, made through the engine's Java
    // bridge; empty when the bridge could not make one (logged).
    static engine::JavaObject CreateProxy(engine::Engine& engine);

private:
    engine::Engine& engine;
};
