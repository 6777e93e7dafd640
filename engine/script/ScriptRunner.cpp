/*
 * Plays a parsed script against the engine frame by frame and writes the engine's state as JSON.
 * Run walks the sorted events once: it delivers a frame's input and calls, steps the engine, then
 * writes that frame's dumps. Run neither applies the start state nor checks call names, so the
 * caller does both separately. Dumps are put together from sections registered with DebugRegistry,
 * which the constructor sets up.
 */
#include "engine/script/ScriptRunner.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/java/JavaBridgeService.h"
#include "engine/script/MessageText.h"
#include "engine/script/WholeFile.h"
#include "engine/store/Prefs.h"

namespace engine {

ScriptRunner::ScriptRunner(Engine& e, Script s)
    : engine(e), script(std::move(s)), log(std::make_unique<CapturingLog>(true)) {
    // The "log" section keeps this raw pointer, so the log must be alive whenever a dump is made.
    RegisterEngineDumpSections(engine, log.get());
}

ScriptRunner::~ScriptRunner() = default;

void ScriptRunner::ApplyStartState() {
    if (script.screen) Screen::SetSize(script.screen->x, script.screen->y);
    for (const auto& [key, value] : script.store) Prefs::SetInt(key, value);
}

std::string ScriptRunner::CheckCalls() const {
    const DebugRegistry& registry = engine.Service<DebugRegistry>();
    // Finds the first unknown name in frame order, but reports e.index, its place in the script as
    // written. Only calls registered by now count as known; an empty result means all were found.
    for (const ScriptEvent& e : script.events) {
        if (e.kind == ScriptEvent::Kind::Call && !registry.HasCall(e.name)) {
            return fmt::format("events[{}].call: unknown call {}", e.index, QuotedPrefix(e.name));
        }
    }
    return {};
}

void ScriptRunner::Deliver(const ScriptEvent& e) {
    DebugRegistry& registry = engine.Service<DebugRegistry>();
    InputSystem& input = engine.Service<InputSystem>();
    switch (e.kind) {
        case ScriptEvent::Kind::Pointer: {
            // A reference, so a given position is remembered for later events of the same pointer.
            // After finger 1 goes down at (300, 900), an "up" without a position is pushed at
            // (300, 900).
            glm::vec2& last =
                e.fingerId == PointerEvent::kMouse ? lastPointer : lastTouch[e.fingerId];
            if (e.position) last = *e.position;
            input.PushPointer(PointerEvent{e.pointer, last, e.fingerId});
            break;
        }
        case ScriptEvent::Kind::BackKey: input.PushBackKey(); break;
        case ScriptEvent::Kind::Key: input.PushKey(e.key); break;
        case ScriptEvent::Kind::Click: {
            // Resolved at delivery, so the target reflects the frames already run. A miss is
            // logged and the run goes on.
            std::optional<glm::vec2> at = registry.ResolveClick(e.name);
            if (!at) {
                Log::Infof("script: frame {}: \"{}\" not pressed (no active, uncovered control of that name)",
                           e.frame, e.name);
                break;
            }
            // Both halves of the click are queued before the same frame is stepped.
            input.PushPointer(PointerEvent{PointerEvent::Kind::Down, *at, PointerEvent::kMouse});
            input.PushPointer(PointerEvent{PointerEvent::Kind::Up, *at, PointerEvent::kMouse});
            lastPointer = *at;
            break;
        }
        case ScriptEvent::Kind::Call: {
            std::string error = registry.Invoke(e.name, e.args);
            if (!error.empty()) Log::Infof("script: frame {}: {} failed: {}", e.frame, e.name, error);
            break;
        }
        case ScriptEvent::Kind::Native: {
            // As the native layer sends it: through the latest listener proxy the game made.
            JavaBridgeService& java = JavaBridgeService::Of(engine);
            // Delivery needs both a method name and at least one proxy.
            if (java.MessageMethod().empty() || java.ProxyCount() == 0) {
                Log::Infof("script: frame {}: no listener of the native layer to deliver a message to",
                           e.frame);
                break;
            }
            java.CallProxy(java.MessageMethod(), e.name);
            break;
        }
        case ScriptEvent::Kind::Dump: break;  // written after the frame
    }
}

uint64_t ScriptRunner::Run(HeadlessRunner& runner, uint64_t frames, double frameDt,
                           const std::filesystem::path& dumpBase) {
    size_t next = 0;
    uint64_t ran = 0;
    for (uint64_t k = 1; k <= frames; ++k) {
        // Everything of this frame except dumps goes in before it runs.
        size_t first = next;
        // Needs events sorted by frame. With events at frames 0, 1 and 3, k = 1 takes the first
        // two, k = 2 takes none and k = 3 takes the last.
        while (next < script.events.size() && script.events[next].frame <= k) {
            if (script.events[next].kind != ScriptEvent::Kind::Dump) Deliver(script.events[next]);
            ++next;
        }
        // Frames count from 1 and the list from 0: with two entries, frames 1 and 2 use them and
        // frame 3 falls back to frameDt.
        double dt = k <= script.frameDts.size() ? script.frameDts[k - 1] : frameDt;
        bool running = runner.Step(dt);
        ++ran;
        // The range [first, next) holds exactly the events taken for this frame, so its dumps show
        // the state after the step.
        for (size_t i = first; i < next; ++i) {
            const ScriptEvent& e = script.events[i];
            if (e.kind != ScriptEvent::Kind::Dump) continue;
            if (dumpBase.empty()) {
                Log::Infof("script: frame {}: dump \"{}\" skipped (no --dump-state FILE)", e.frame,
                           e.name);
                continue;
            }
            std::filesystem::path file = dumpBase;
            // Appends to the file name itself: "out.json" with the dump "after" gives
            // "out.json.after.json", in the same folder.
            file += "." + e.name + ".json";
            if (!WriteStateDump(engine, file)) {
                // The dumps are what the run is for: without this one there is no point going on.
                dumpFailed = true;
                // The count includes the frame just stepped; dumpFailed tells this end from an
                // ordinary one.
                return ran;
            }
        }
        // Tested after the dumps, so the last frame still writes its own and is counted in the
        // result.
        if (!running) break;
    }
    return ran;
}

nlohmann::ordered_json StateDump(Engine& engine) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["frame"] = engine.time.frameCount;
    out["time"] = engine.time.time;
    nlohmann::ordered_json sections = engine.Service<DebugRegistry>().Dump();
    // Sections follow "frame" and "time" at the top level, so a section with either name would
    // replace that value.
    for (auto& [k, v] : sections.items()) out[k] = v;
    return out;
}

bool WriteStateDump(Engine& engine, const std::filesystem::path& file) {
    // A log line or a store key may hold bytes that are not UTF-8 (a file name in a message):
    // they are replaced rather than ending the dump.
    const std::string text =
        StateDump(engine).dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) +
        '\n';
    if (std::string error = WriteWholeFile(file, text); !error.empty()) {
        Log::Errorf("state dump: cannot write \"{}\": {}", file.string(), error);
        return false;
    }
    return true;
}

// The registered functions run at each dump and read the values of that moment. They hold the
// engine by reference, so it must outlive their use.
void RegisterEngineDumpSections(Engine& engine, const CapturingLog* log) {
    DebugRegistry& registry = engine.Service<DebugRegistry>();
    registry.RegisterDumpSection("store", [] {
        nlohmann::json store = nlohmann::json::object();
        for (const auto& [k, v] : Prefs::CurrentStore().All()) store[k] = v;
        return store;
    });
    // Every call to the native layer and every message handled from it, in order.
    registry.RegisterDumpSection("native", [&engine] {
        return nlohmann::json(JavaBridgeService::Of(engine).Traffic());
    });
    if (log) {
        registry.RegisterDumpSection("log", [log] { return nlohmann::json(log->Lines()); });
    }
}

}  // namespace engine
