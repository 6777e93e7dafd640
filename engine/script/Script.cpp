#include "engine/script/Script.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

using json = nlohmann::json;

struct ParseError {
    std::string message;
};

[[noreturn]] void Fail(std::string message) { throw ParseError{std::move(message)}; }

uint64_t NonNegativeInteger(const json& v, const std::string& where) {
    if (v.is_number_unsigned()) return v.get<uint64_t>();
    if (v.is_number_integer() && v.get<int64_t>() >= 0) return static_cast<uint64_t>(v.get<int64_t>());
    Fail(fmt::format("{}: expected a non-negative integer, got {}", where, v.dump()));
}

double Seconds(const json& v, const std::string& where, bool zeroAllowed) {
    const double low = 0;
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < low ||
        (!zeroAllowed && v.get<double>() == 0) || v.get<double>() > 1.0) {
        Fail(fmt::format("{}: expected seconds in {}0, 1], got {}", where, zeroAllowed ? "[" : "(",
                         v.dump()));
    }
    return v.get<double>();
}

float Coordinate(const json& v, const std::string& where) {
    if (!v.is_number() || !std::isfinite(v.get<double>())) {
        Fail(fmt::format("{}: expected a number, got {}", where, v.dump()));
    }
    return v.get<float>();
}

const char* PointerName(PointerEvent::Kind k) {
    switch (k) {
        case PointerEvent::Kind::Down: return "down";
        case PointerEvent::Kind::Move: return "move";
        case PointerEvent::Kind::Up: return "up";
    }
    return "down";
}

ScriptEvent ParseEvent(const json& e, size_t index) {
    const std::string where = fmt::format("events[{}]", index);
    if (!e.is_object()) Fail(where + ": expected an object");
    if (!e.contains("frame")) Fail(where + ": missing \"frame\"");
    ScriptEvent out;
    out.index = index;
    out.frame = NonNegativeInteger(e["frame"], where + ".frame");

    static const char* kinds[] = {"pointer", "key", "click", "call", "native", "dump"};
    int found = 0;
    for (const char* k : kinds) found += e.contains(k);
    if (found != 1) {
        Fail(where + ": needs exactly one of \"pointer\", \"key\", \"click\", \"call\", \"native\", \"dump\"");
    }
    for (auto it = e.begin(); it != e.end(); ++it) {
        static const char* known[] = {"frame", "pointer", "x", "y", "key", "click", "call", "args",
                                      "native", "dump"};
        if (std::none_of(std::begin(known), std::end(known), [&](const char* k) { return it.key() == k; })) {
            Fail(fmt::format("{}: unknown member \"{}\"", where, it.key()));
        }
    }
    auto text = [&](const char* member) {
        const json& v = e[member];
        if (!v.is_string() || v.get<std::string>().empty()) {
            Fail(fmt::format("{}.{}: expected a non-empty string", where, member));
        }
        return v.get<std::string>();
    };

    if (e.contains("pointer")) {
        out.kind = ScriptEvent::Kind::Pointer;
        std::string kind = text("pointer");
        if (kind == "down") {
            out.pointer = PointerEvent::Kind::Down;
        } else if (kind == "move") {
            out.pointer = PointerEvent::Kind::Move;
        } else if (kind == "up") {
            out.pointer = PointerEvent::Kind::Up;
        } else {
            Fail(fmt::format("{}.pointer: expected \"down\", \"move\" or \"up\", got \"{}\"", where, kind));
        }
        bool hasX = e.contains("x"), hasY = e.contains("y");
        if (hasX != hasY) Fail(where + ": \"x\" and \"y\" go together");
        if (hasX) {
            out.position = glm::vec2(Coordinate(e["x"], where + ".x"), Coordinate(e["y"], where + ".y"));
        } else if (out.pointer != PointerEvent::Kind::Up) {
            Fail(fmt::format("{}: pointer \"{}\" needs \"x\" and \"y\"", where, kind));
        }
    } else if (e.contains("key")) {
        out.kind = ScriptEvent::Kind::BackKey;
        std::string key = text("key");
        if (key != "back") Fail(fmt::format("{}.key: expected \"back\", got \"{}\"", where, key));
    } else if (e.contains("click")) {
        out.kind = ScriptEvent::Kind::Click;
        out.name = text("click");
    } else if (e.contains("call")) {
        out.kind = ScriptEvent::Kind::Call;
        out.name = text("call");
        if (e.contains("args")) {
            if (!e["args"].is_array()) Fail(where + ".args: expected an array");
            out.args = e["args"];
        }
    } else if (e.contains("native")) {
        out.kind = ScriptEvent::Kind::Native;
        out.name = text("native");
    } else {
        out.kind = ScriptEvent::Kind::Dump;
        out.name = text("dump");
        if (out.frame == 0) Fail(where + ".frame: a dump needs a frame from 1");
        if (out.name.find_first_of("/\\") != std::string::npos || out.name.front() == '.') {
            Fail(fmt::format("{}.dump: \"{}\" is not a plain name", where, out.name));
        }
    }
    if (out.kind != ScriptEvent::Kind::Pointer && (e.contains("x") || e.contains("y"))) {
        Fail(where + ": \"x\"/\"y\" only go with \"pointer\"");
    }
    if (out.kind != ScriptEvent::Kind::Call && e.contains("args")) {
        Fail(where + ": \"args\" only go with \"call\"");
    }
    return out;
}

}  // namespace

ScriptParseResult ParseScript(std::string_view text) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        return {std::nullopt, fmt::format("not valid JSON: {}", e.what())};
    }
    try {
        if (!doc.is_object()) Fail("the script must be a JSON object");
        Script s;
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            const std::string& key = it.key();
            const json& v = it.value();
            if (key == "seed") {
                s.seed = NonNegativeInteger(v, "seed");
            } else if (key == "frameDt") {
                s.frameDt = Seconds(v, "frameDt", false);
            } else if (key == "frames") {
                s.frames = NonNegativeInteger(v, "frames");
            } else if (key == "screen") {
                if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() ||
                    !v[1].is_number_integer() || v[0].get<int64_t>() < 1 || v[1].get<int64_t>() < 1 ||
                    v[0].get<int64_t>() > 16384 || v[1].get<int64_t>() > 16384) {
                    Fail("screen: expected [width, height] in pixels, 1 to 16384");
                }
                s.screen = glm::ivec2(v[0].get<int>(), v[1].get<int>());
            } else if (key == "store") {
                if (!v.is_object()) Fail("store: expected an object of integer values");
                for (auto kv = v.begin(); kv != v.end(); ++kv) {
                    const json& n = kv.value();
                    if (!n.is_number_integer() || n.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                        n.get<int64_t>() > std::numeric_limits<int32_t>::max()) {
                        Fail(fmt::format("store.{}: expected a 32-bit integer, got {}", kv.key(), n.dump()));
                    }
                    s.store.emplace_back(kv.key(), n.get<int32_t>());
                }
            } else if (key == "frameDts") {
                if (!v.is_array()) Fail("frameDts: expected an array of seconds");
                for (size_t i = 0; i < v.size(); ++i) {
                    // A recorded frame may have lasted no measurable time.
                    s.frameDts.push_back(Seconds(v[i], fmt::format("frameDts[{}]", i), true));
                }
            } else if (key == "events") {
                if (!v.is_array()) Fail("events: expected an array");
                for (size_t i = 0; i < v.size(); ++i) s.events.push_back(ParseEvent(v[i], i));
            } else {
                Fail(fmt::format("unknown member \"{}\"", key));
            }
        }
        std::stable_sort(s.events.begin(), s.events.end(),
                         [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
        return {std::move(s), {}};
    } catch (const ParseError& e) {
        return {std::nullopt, e.message};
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
                j["pointer"] = PointerName(e.pointer);
                if (e.position) {
                    j["x"] = e.position->x;
                    j["y"] = e.position->y;
                }
                break;
            case ScriptEvent::Kind::BackKey: j["key"] = "back"; break;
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
