#pragma once
// Records a session as a Script: the seed, the screen size and the store at the start, every
// pointer and Back key event with the frame that read it, and every frame's length. Replaying
// the written script headless (`--script`) with the same build runs the same session.
//
// Pointer events keep where they came from, the mouse or a finger with its id, so a replay
// drives the same pointer and fingers (a second finger stays a second finger); a resize during
// the session is not recorded.

#include "engine/script/Script.h"

#include <filesystem>

namespace engine {

class SessionRecorder {
public:
    // Takes the store's content now: create it before the scene loads.
    SessionRecorder(Engine& engine, uint64_t seed);
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // The frame loop calls this with each frame's length, before running the frame.
    void BeforeFrame(double dt);

    const Script& Recorded() const { return script; }
    // Writes the script as JSON; false (logged) when the file cannot be written.
    bool Write(const std::filesystem::path& file) const;

private:
    Engine& engine;
    Script script;
};

}  // namespace engine
