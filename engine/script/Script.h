#pragma once
// A scripted session: start state, frame times and events by frame, as JSON. Scripts are small
// enough to write by hand and are what a recording writes.
//
//   {"seed": 1, "frameDt": 0.0166667, "frames": 600, "screen": [1080, 1920],
//    "store": {"intro": 1, "level": 4}, "frameDts": [0.016, 0.017, ...],
//    "events": [{"frame": 10, "pointer": "down", "x": 540, "y": 1500},
//               {"frame": 12, "pointer": "up"}, {"frame": 20, "key": "back"},
//               {"frame": 22, "key": "left", "state": "down"},
//               {"frame": 52, "key": "left", "state": "up"},
//               {"frame": 25, "touch": "down", "finger": 1, "x": 300, "y": 900},
//               {"frame": 30, "click": "RestartButton"},
//               {"frame": 40, "call": "Player.AddScore", "args": [5]},
//               {"frame": 50, "native": "{\"cmd\":\"8\"}"}, {"frame": 60, "dump": "after"}]}
//
// Frames count from 1 (the first frame run). Input events of frame k are read by frame k; calls
// and native messages of frame k are delivered just before it; a dump of frame k is written
// after it. Frame 0 means "before the first frame" (not allowed for dumps).
//
// Parsing checks everything a run relies on, so a parsed script runs to its end: the ranges
// below (shared with the command line), pointer positions on the screen or near it, 32-bit
// store values and call arguments, finger ids from 0 to kMaxScriptFinger, dump names that are
// plain file names, and at most kMaxScriptNesting levels of arrays and objects.
//
// "pointer" events drive the mouse; "touch" events are fingers, each with its "finger" id, as
// the platform reports them (see InputSystem: the first finger down drives the primary pointer).
// An "up" without "x" and "y" lifts the mouse or that finger where it last was.

#include "engine/input/Input.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// The ranges a run's length and frame times keep to, on the command line and in scripts.
inline constexpr uint64_t kMaxRunFrames = uint64_t{1} << 40;
inline constexpr double kMinFrameSeconds = 1e-4;
inline constexpr double kMaxFrameSeconds = 1.0;
// Arrays and objects inside each other, the script object included; a script needs four
// (the script, "events", an event, its "args").
inline constexpr int kMaxScriptNesting = 32;
// Highest finger id a touch event may give; a phone reports ten fingers at most.
inline constexpr int kMaxScriptFinger = 31;
// Longest dump name in bytes: "<dump file>.<name>.json" stays a file name the system accepts.
inline constexpr size_t kMaxDumpNameBytes = 100;

struct ScriptEvent {
    // Key: one of the engine's keys goes down or up ("key" other than "back", with "state").
    enum class Kind { Pointer, BackKey, Key, Click, Call, Native, Dump };
    Kind kind = Kind::Pointer;
    uint64_t frame = 0;
    size_t index = 0;  // position in "events", for messages
    PointerEvent::Kind pointer = PointerEvent::Kind::Down;
    int fingerId = PointerEvent::kMouse;  // pointer events: the mouse, or a touch's finger
    std::optional<glm::vec2> position;    // pointer events; "up" may leave it out
    KeyEvent key;                         // key events
    std::string name;                     // click target, call name, dump name or native text
    nlohmann::json args = nlohmann::json::array();
};

struct Script {
    std::optional<uint64_t> seed;
    std::optional<double> frameDt;
    std::optional<uint64_t> frames;
    std::optional<glm::ivec2> screen;
    std::vector<std::pair<std::string, int32_t>> store;
    std::vector<double> frameDts;
    std::vector<ScriptEvent> events;  // sorted by frame, stable
};

struct ScriptParseResult {
    std::optional<Script> script;
    std::string error;  // one line naming the entry, when script is empty
};

// Never throws: any problem with `text` comes back as the error line.
ScriptParseResult ParseScript(std::string_view text);
nlohmann::ordered_json ScriptToJson(const Script& script);

}  // namespace engine
