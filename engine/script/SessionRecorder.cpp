/*
 * Builds up a Script while the engine runs. The constructor takes the seed and the store's entries
 * and installs three callbacks in InputSystem, each turning one kind of input into a ScriptEvent
 * in a single shared list. BeforeFrame adds the frame lengths, and Write turns whatever has been
 * gathered so far into JSON. The callbacks hold a pointer to the recorder, so it has to stay at
 * one address until its destructor removes them.
 */
#include "engine/script/SessionRecorder.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/script/WholeFile.h"
#include "engine/store/Prefs.h"

namespace engine {

SessionRecorder::SessionRecorder(Engine& e, uint64_t seed) : engine(e) {
    script.seed = seed;
    for (const auto& [key, value] : Prefs::CurrentStore().All()) script.store.emplace_back(key, value);
    InputSystem& input = engine.Service<InputSystem>();
    input.SetObserver(InputSystem::Observer{
        [this](uint64_t frame, const PointerEvent& p) {
            ScriptEvent ev;
            ev.kind = ScriptEvent::Kind::Pointer;
            ev.frame = frame;
            ev.pointer = p.kind;
            ev.fingerId = p.fingerId;
            ev.position = p.position;
            // The index is read before the push, so the first event gets 0, and numbering runs on
            // across pointer, Back and key events.
            ev.index = script.events.size();
            script.events.push_back(ev);
        },
        [this](uint64_t frame) {
            ScriptEvent ev;
            ev.kind = ScriptEvent::Kind::BackKey;
            ev.frame = frame;
            ev.index = script.events.size();
            script.events.push_back(ev);
        },
        [this](uint64_t frame, const KeyEvent& k) {
            ScriptEvent ev;
            ev.kind = ScriptEvent::Kind::Key;
            ev.frame = frame;
            ev.key = k;
            ev.index = script.events.size();
            script.events.push_back(ev);
        }});
}

// An empty observer replaces the callbacks that captured `this`; the engine must therefore still
// exist here.
SessionRecorder::~SessionRecorder() { engine.Service<InputSystem>().SetObserver({}); }

void SessionRecorder::BeforeFrame(double dt) {
    // Taken at the first frame only, while no length is recorded yet.
    if (script.frameDts.empty()) script.screen = glm::ivec2(Screen::Width(), Screen::Height());
    script.frameDts.push_back(dt);
    script.frames = script.frameDts.size();
}

bool SessionRecorder::Write(const std::filesystem::path& file) const {
    if (std::string error = WriteWholeFile(file, ScriptToJson(script).dump(1) + '\n');
        !error.empty()) {
        Log::Errorf("recording: cannot write \"{}\": {}", file.string(), error);
        return false;
    }
    Log::Infof("recording: {} frames and {} events written to \"{}\"", script.frameDts.size(),
               script.events.size(), file.string());
    return true;
}

}  // namespace engine
