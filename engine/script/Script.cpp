#include "engine/script/Script.h"

#include "engine/script/MessageText.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace engine {
namespace {

using json = nlohmann::json;

struct ParseError {
    std::string message;
};

[[noreturn]] void Fail(std::string message) { throw ParseError{std::move(message)}; }

// A member name as a message shows it: plain names as they are, anything else quoted and cut.
std::string MemberName(const std::string& key) {
    const bool plain =
        !key.empty() && key.size() <= kQuotedPrefixBytes &&
        std::all_of(key.begin(), key.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
        });
    return plain ? key : QuotedPrefix(key);
}

// A value as a message shows it: never more than a short line, whatever the value holds.
std::string Brief(const json& v) {
    if (v.is_object())
        return "an object";
    if (v.is_array())
        return "an array";
    if (v.is_string())
        return QuotedPrefix(v.get_ref<const std::string&>());
    return v.dump();  // a number, a boolean or null: short
}

// Where the parser is, so that a JSON error or a nesting too deep names its entry. Fed by the
// parser's callback: depth 1 holds the script's members, depth 2 the elements of "events",
// depth 3 their members. Between two elements of "events" the position is the next one, which
// is where a bad token there belongs.
class ParsePosition {
public:
    void Key(int depth, const std::string& key) {
        if (depth == 1) {
            member = key;
            event.reset();
            eventMember.clear();
            eventsDone = 0;
        } else if (depth == 3 && member == "events") {
            eventMember = key;
        }
    }
    void ContainerStart(int depth) {
        if (depth == 1 && member == "events")
            event = 0;
    }
    // `depth` as the callback gives it: the end of an event element comes at depth 2.
    void ContainerEnd(int depth) {
        if (depth == 2 && member == "events")
            NextEvent();
        if (depth == 1)
            event.reset();
    }
    void Value(int depth) {
        if (depth == 2 && member == "events")
            NextEvent();
    }
    std::string Name() const {
        if (member.empty())
            return "the script";
        std::string name = MemberName(member);
        if (event)
            name += fmt::format("[{}]", *event);
        if (!eventMember.empty())
            name.append(".").append(MemberName(eventMember));
        return name;
    }

private:
    void NextEvent() {
        event = ++eventsDone;
        eventMember.clear();
    }

    std::string member;
    std::optional<size_t> event;
    std::string eventMember;
    size_t eventsDone = 0;
};

// nlohmann's own messages start with "[json.exception.<kind>.<id>] "; the line names the
// entry instead.
std::string LibraryMessage(const json::exception& e) {
    std::string_view what = e.what();
    if (size_t end = what.find("] "); what.rfind("[json.exception", 0) == 0 && end != what.npos) {
        what.remove_prefix(end + 2);
    }
    return ShortLine(what);
}

json ParseJson(std::string_view text) {
    ParsePosition position;
    json::parser_callback_t track = [&position](int depth, json::parse_event_t event,
                                                json& parsed) {
        switch (event) {
            case json::parse_event_t::key:
                position.Key(depth, parsed.get_ref<const std::string&>());
                break;
            case json::parse_event_t::object_start:
            case json::parse_event_t::array_start:
                position.ContainerStart(depth);
                // `depth` containers hold the one starting here.
                if (depth + 1 > kMaxScriptNesting) {
                    Fail(fmt::format("{}: arrays and objects nested deeper than {} levels",
                                     position.Name(), kMaxScriptNesting));
                }
                break;
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                position.ContainerEnd(depth);
                break;
            case json::parse_event_t::value:
                position.Value(depth);
                break;
        }
        return true;
    };
    try {
        return json::parse(text, track);
    } catch (const json::parse_error& e) {
        Fail(fmt::format("{}: not valid JSON: {}", position.Name(), LibraryMessage(e)));
    } catch (const json::out_of_range& e) {
        // A number beyond a double (1e400).
        Fail(fmt::format("{}: {}", position.Name(), LibraryMessage(e)));
    }
}

uint64_t NonNegativeInteger(const json& v, const std::string& where) {
    if (v.is_number_unsigned()) return v.get<uint64_t>();
    if (v.is_number_integer() && v.get<int64_t>() >= 0) return static_cast<uint64_t>(v.get<int64_t>());
    Fail(fmt::format("{}: expected a non-negative integer, got {}", where, Brief(v)));
}

uint64_t FrameCount(const json& v, const std::string& where) {
    if (!v.is_number_unsigned() || v.get<uint64_t>() < 1 || v.get<uint64_t>() > kMaxRunFrames) {
        Fail(fmt::format("{}: expected a frame count from 1 to {}, got {}", where, kMaxRunFrames,
                         Brief(v)));
    }
    return v.get<uint64_t>();
}

double Seconds(const json& v, const std::string& where) {
    // The negated test also refuses NaN, should one ever get here.
    if (!v.is_number() ||
        !(v.get<double>() >= kMinFrameSeconds && v.get<double>() <= kMaxFrameSeconds)) {
        Fail(fmt::format("{}: expected seconds from {} to {}, got {}", where, kMinFrameSeconds,
                         kMaxFrameSeconds, Brief(v)));
    }
    return v.get<double>();
}

// True when `v` is an integer that fits in 32 signed bits.
bool Int32(const json& v) {
    if (v.is_number_unsigned())
        return v.get<uint64_t>() <= uint64_t{std::numeric_limits<int32_t>::max()};
    return v.is_number_integer() && v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
           v.get<int64_t>() <= std::numeric_limits<int32_t>::max();
}

// Calls take 32-bit integers; a wider one would be cut silently on the way in. Depth is
// bounded by the parser's nesting limit.
void CheckArguments(const json& v, const std::string& where) {
    if (v.is_array()) {
        for (size_t i = 0; i < v.size(); ++i)
            CheckArguments(v[i], fmt::format("{}[{}]", where, i));
    } else if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it)
            CheckArguments(it.value(), where + "." + MemberName(it.key()));
    } else if (v.is_number_integer() && !Int32(v)) {
        Fail(fmt::format("{}: {} does not fit in a 32-bit integer", where, Brief(v)));
    }
}

// Pixels. The largest screen a script may give, and how far off it a pointer may be.
constexpr int kLargestScreen = 16384;
constexpr float kScreenMargin = 16384;

// The screen check follows once the whole script (and its "screen") is read; until then a
// coordinate only has to be near the largest screen, which also keeps it inside a float.
constexpr double kLargestCoordinate = kLargestScreen + kScreenMargin;

float Coordinate(const json& v, const std::string& where) {
    if (!v.is_number() || !(std::abs(v.get<double>()) <= kLargestCoordinate)) {
        Fail(fmt::format("{}: expected a pixel position on the screen, got {}", where, Brief(v)));
    }
    return static_cast<float>(v.get<double>());
}

// A dump name becomes part of a file name beside the --dump-state file: it never names a
// folder, climbs out of one or holds a character a file name should not.
void CheckDumpName(const std::string& name, const std::string& where) {
    if (name.size() > kMaxDumpNameBytes) {
        Fail(fmt::format("{}: {} is longer than {} bytes", where, QuotedPrefix(name),
                         kMaxDumpNameBytes));
    }
    if (std::any_of(name.begin(), name.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
        Fail(fmt::format("{}: {} holds a control character", where, QuotedPrefix(name)));
    }
    if (name.find_first_of("/\\") != std::string::npos || name.front() == '.') {
        Fail(fmt::format("{}: {} is not a plain name", where, QuotedPrefix(name)));
    }
}

// Pointer positions are pixels of the script's screen, or of the largest screen a script may
// give when it gives none. A recorded drag may leave the window (the mouse stays captured while
// the button is held) but never by more than a desktop's size, which kScreenMargin bounds.
void CheckPointerPositions(const Script& s) {
    const glm::vec2 size = s.screen ? glm::vec2(*s.screen) : glm::vec2(kLargestScreen);
    for (const ScriptEvent& e : s.events) {
        if (!e.position)
            continue;
        for (int axis = 0; axis < 2; ++axis) {
            const float c = (*e.position)[axis];
            if (c < -kScreenMargin || c > size[axis] + kScreenMargin) {
                Fail(fmt::format("events[{}].{}: {} px is off the {}x{} screen by more than {} px",
                                 e.index, axis == 0 ? "x" : "y", c, size.x, size.y, kScreenMargin));
            }
        }
    }
}

const char* PointerName(PointerEvent::Kind k) {
    switch (k) {
        case PointerEvent::Kind::Down: return "down";
        case PointerEvent::Kind::Move: return "move";
        case PointerEvent::Kind::Up: return "up";
    }
    return "down";
}

// The script names of the engine's keys, in the order of Key.
constexpr const char* kKeyNames[kKeyCount] = {"left", "right", "up", "down",
                                              "a",    "d",     "space", "enter"};

const char* KeyName(Key key) {
    return kKeyNames[static_cast<size_t>(key)];
}

std::optional<Key> KeyNamed(const std::string& name) {
    for (int k = 0; k < kKeyCount; ++k) {
        if (name == kKeyNames[k])
            return static_cast<Key>(k);
    }
    return std::nullopt;
}

std::string KeyNameList() {
    std::string out;
    for (const char* name : kKeyNames) out += fmt::format("{}\"{}\"", out.empty() ? "" : ", ", name);
    return out;
}

// The "finger" of a touch event: the small id the platform gives a finger while it is down.
int Finger(const json& e, const std::string& where) {
    if (!e.contains("finger"))
        Fail(where + ": a touch needs \"finger\"");
    const json& v = e["finger"];
    if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > kMaxScriptFinger) {
        Fail(fmt::format("{}.finger: expected a finger id from 0 to {}, got {}", where,
                         kMaxScriptFinger, Brief(v)));
    }
    return v.get<int>();
}

ScriptEvent ParseEvent(const json& e, size_t index) {
    const std::string where = fmt::format("events[{}]", index);
    if (!e.is_object()) Fail(where + ": expected an object");
    if (!e.contains("frame")) Fail(where + ": missing \"frame\"");
    ScriptEvent out;
    out.index = index;
    out.frame = NonNegativeInteger(e["frame"], where + ".frame");

    static const char* kinds[] = {"pointer", "touch", "key", "click", "call", "native", "dump"};
    int found = 0;
    for (const char* k : kinds) found += e.contains(k);
    if (found != 1) {
        Fail(where + ": needs exactly one of \"pointer\", \"touch\", \"key\", \"click\", \"call\", \"native\", \"dump\"");
    }
    for (auto it = e.begin(); it != e.end(); ++it) {
        static const char* known[] = {"frame", "pointer", "touch", "finger", "x", "y", "key",
                                      "state", "click", "call", "args", "native", "dump"};
        if (std::none_of(std::begin(known), std::end(known), [&](const char* k) { return it.key() == k; })) {
            Fail(fmt::format("{}: unknown member {}", where, QuotedPrefix(it.key())));
        }
    }
    auto text = [&](const char* member) {
        const json& v = e[member];
        if (!v.is_string() || v.get_ref<const std::string&>().empty()) {
            Fail(
                fmt::format("{}.{}: expected a non-empty string, got {}", where, member, Brief(v)));
        }
        return v.get<std::string>();
    };

    const bool touch = e.contains("touch");
    if (e.contains("pointer") || touch) {
        const char* member = touch ? "touch" : "pointer";
        out.kind = ScriptEvent::Kind::Pointer;
        if (touch)
            out.fingerId = Finger(e, where);
        std::string kind = text(member);
        if (kind == "down") {
            out.pointer = PointerEvent::Kind::Down;
        } else if (kind == "move") {
            out.pointer = PointerEvent::Kind::Move;
        } else if (kind == "up") {
            out.pointer = PointerEvent::Kind::Up;
        } else {
            Fail(fmt::format("{}.{}: expected \"down\", \"move\" or \"up\", got {}", where,
                             member, QuotedPrefix(kind)));
        }
        bool hasX = e.contains("x"), hasY = e.contains("y");
        if (hasX != hasY) Fail(where + ": \"x\" and \"y\" go together");
        if (hasX) {
            out.position = glm::vec2(Coordinate(e["x"], where + ".x"), Coordinate(e["y"], where + ".y"));
        } else if (out.pointer != PointerEvent::Kind::Up) {
            Fail(fmt::format("{}: {} \"{}\" needs \"x\" and \"y\"", where, member, kind));
        }
    } else if (e.contains("key")) {
        std::string key = text("key");
        if (key == "back") {
            out.kind = ScriptEvent::Kind::BackKey;
        } else if (std::optional<Key> k = KeyNamed(key)) {
            out.kind = ScriptEvent::Kind::Key;
            out.key.key = *k;
            if (!e.contains("state")) Fail(fmt::format("{}: key \"{}\" needs \"state\"", where, key));
            const std::string state = text("state");
            if (state != "down" && state != "up") {
                Fail(fmt::format("{}.state: expected \"down\" or \"up\", got {}", where,
                                 QuotedPrefix(state)));
            }
            out.key.down = state == "down";
        } else {
            Fail(fmt::format("{}.key: expected \"back\", {}, got {}", where, KeyNameList(),
                             QuotedPrefix(key)));
        }
    } else if (e.contains("click")) {
        out.kind = ScriptEvent::Kind::Click;
        out.name = text("click");
    } else if (e.contains("call")) {
        out.kind = ScriptEvent::Kind::Call;
        out.name = text("call");
        if (e.contains("args")) {
            if (!e["args"].is_array()) Fail(where + ".args: expected an array");
            CheckArguments(e["args"], where + ".args");
            out.args = e["args"];
        }
    } else if (e.contains("native")) {
        out.kind = ScriptEvent::Kind::Native;
        out.name = text("native");
    } else {
        out.kind = ScriptEvent::Kind::Dump;
        out.name = text("dump");
        if (out.frame == 0) Fail(where + ".frame: a dump needs a frame from 1");
        CheckDumpName(out.name, where + ".dump");
    }
    if (out.kind != ScriptEvent::Kind::Pointer && (e.contains("x") || e.contains("y"))) {
        Fail(where + ": \"x\"/\"y\" only go with \"pointer\" and \"touch\"");
    }
    if (!touch && e.contains("finger")) {
        Fail(where + ": \"finger\" only goes with \"touch\"");
    }
    if (out.kind != ScriptEvent::Kind::Key && e.contains("state")) {
        Fail(where + ": \"state\" only goes with a \"key\" other than \"back\"");
    }
    if (out.kind != ScriptEvent::Kind::Call && e.contains("args")) {
        Fail(where + ": \"args\" only go with \"call\"");
    }
    return out;
}

// Every check of the script; throws ParseError naming the entry.
Script Parse(std::string_view text) {
    const json doc = ParseJson(text);
    if (!doc.is_object())
        Fail("the script must be a JSON object");
    Script s;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        if (key == "seed") {
            s.seed = NonNegativeInteger(v, "seed");
        } else if (key == "frameDt") {
            s.frameDt = Seconds(v, "frameDt");
        } else if (key == "frames") {
            s.frames = FrameCount(v, "frames");
        } else if (key == "screen") {
            if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() ||
                !v[1].is_number_integer() || v[0].get<int64_t>() < 1 || v[1].get<int64_t>() < 1 ||
                v[0].get<int64_t>() > kLargestScreen || v[1].get<int64_t>() > kLargestScreen) {
                Fail("screen: expected [width, height] in pixels, 1 to 16384");
            }
            s.screen = glm::ivec2(v[0].get<int>(), v[1].get<int>());
        } else if (key == "store") {
            if (!v.is_object())
                Fail("store: expected an object of integer values");
            for (auto kv = v.begin(); kv != v.end(); ++kv) {
                if (!Int32(kv.value())) {
                    Fail(fmt::format("store.{}: expected a 32-bit integer, got {}",
                                     MemberName(kv.key()), Brief(kv.value())));
                }
                s.store.emplace_back(kv.key(), kv.value().get<int32_t>());
            }
        } else if (key == "frameDts") {
            if (!v.is_array())
                Fail("frameDts: expected an array of seconds");
            for (size_t i = 0; i < v.size(); ++i) {
                s.frameDts.push_back(Seconds(v[i], fmt::format("frameDts[{}]", i)));
            }
        } else if (key == "events") {
            if (!v.is_array())
                Fail("events: expected an array");
            for (size_t i = 0; i < v.size(); ++i)
                s.events.push_back(ParseEvent(v[i], i));
        } else {
            Fail(fmt::format("unknown member {}", QuotedPrefix(key)));
        }
    }
    CheckPointerPositions(s);
    std::stable_sort(s.events.begin(), s.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return s;
}

}  // namespace

ScriptParseResult ParseScript(std::string_view text) {
    try {
        return {Parse(text), {}};
    } catch (const ParseError& e) {
        return {std::nullopt, e.message};
    } catch (const std::exception& e) {
        // Not expected after the checks above (a library surprise, or memory running out on a
        // huge file); a script is outside input and never ends the program.
        return {std::nullopt, "cannot read the script: " + ShortLine(e.what())};
    }
}

nlohmann::ordered_json ScriptToJson(const Script& s) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    if (s.seed) out["seed"] = *s.seed;
    if (s.frameDt) out["frameDt"] = *s.frameDt;
    if (s.frames) out["frames"] = *s.frames;
    if (s.screen) out["screen"] = {s.screen->x, s.screen->y};
    out["store"] = nlohmann::ordered_json::object();
    for (const auto& [k, v] : s.store) out["store"][k] = v;
    if (!s.frameDts.empty()) out["frameDts"] = s.frameDts;
    out["events"] = nlohmann::ordered_json::array();
    for (const ScriptEvent& e : s.events) {
        nlohmann::ordered_json j;
        j["frame"] = e.frame;
        switch (e.kind) {
            case ScriptEvent::Kind::Pointer:
                if (e.fingerId == PointerEvent::kMouse) {
                    j["pointer"] = PointerName(e.pointer);
                } else {
                    j["touch"] = PointerName(e.pointer);
                    j["finger"] = e.fingerId;
                }
                if (e.position) {
                    j["x"] = e.position->x;
                    j["y"] = e.position->y;
                }
                break;
            case ScriptEvent::Kind::BackKey: j["key"] = "back"; break;
            case ScriptEvent::Kind::Key:
                j["key"] = std::string(KeyName(e.key.key));
                j["state"] = e.key.down ? "down" : "up";
                break;
            case ScriptEvent::Kind::Click: j["click"] = e.name; break;
            case ScriptEvent::Kind::Call:
                j["call"] = e.name;
                if (!e.args.empty()) j["args"] = e.args;
                break;
            case ScriptEvent::Kind::Native: j["native"] = e.name; break;
            case ScriptEvent::Kind::Dump: j["dump"] = e.name; break;
        }
        out["events"].push_back(std::move(j));
    }
    return out;
}

}  // namespace engine
