#pragma once
// Runs a Script on a headless engine: start state, frames with their times, input events (the
// mouse and fingers), clicks on named controls, debug calls, native messages and state dumps.

#include "engine/script/DebugRegistry.h"
#include "engine/script/HeadlessRunner.h"
#include "engine/script/Script.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace engine {

class CapturingLog;

class ScriptRunner {
public:
    ScriptRunner(Engine& engine, Script script);
    ~ScriptRunner();

    // Before the scene loads: the screen size and the script's store entries.
    void ApplyStartState();
    // After the scene loaded: every call the script names exists. Empty, or the one-line reason
    // naming the entry.
    std::string CheckCalls() const;
    // Runs `frames` frames (frame k lasts frameDts[k-1] when the script gives it, else
    // `frameDt`). Dumps named in the script go to "<dumpBase>.<name>.json"; the run stops after
    // the frame whose dump could not be written. Returns frames run.
    uint64_t Run(HeadlessRunner& runner, uint64_t frames, double frameDt,
                 const std::filesystem::path& dumpBase);
    // False once a dump named in the script could not be written (logged).
    bool AllDumpsWritten() const { return !dumpFailed; }

    const Script& GetScript() const { return script; }

private:
    void Deliver(const ScriptEvent& e);

    Engine& engine;
    Script script;
    std::unique_ptr<CapturingLog> log;
    glm::vec2 lastPointer{0.0f};  // the mouse's last position, for an "up" without one
    std::map<int, glm::vec2> lastTouch;  // each finger's, likewise
    bool dumpFailed = false;
};

// The dump of the current state: "frame", "time", then every section of the DebugRegistry.
nlohmann::ordered_json StateDump(Engine& engine);
// Writes a dump, whole or not at all (a temporary file beside it, renamed); false (logged) when
// it cannot be written.
bool WriteStateDump(Engine& engine, const std::filesystem::path& file);

// Registers the engine's own dump sections: "store" (every key), "native" (the Java bridge's
// record: every call to the native layer and every message handled from it) and, with a
// capture, "log".
void RegisterEngineDumpSections(Engine& engine, const CapturingLog* log);

}  // namespace engine
