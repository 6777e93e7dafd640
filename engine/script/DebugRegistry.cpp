/*
 * Stores callbacks under names and runs them only when asked, so a dump or a click lookup reflects
 * the game's state at that moment.
 */
#include "engine/script/DebugRegistry.h"

namespace engine {

void DebugRegistry::RegisterCall(std::string_view name, std::string_view help, Call call) {
    // A name registered before keeps its entry and, mostly, its help text: nothing is copied
    // again but the call.
    if (auto it = calls.find(name); it != calls.end()) {
        it->second.call = std::move(call);
        if (it->second.help != help) it->second.help = help;
        return;
    }
    calls.emplace(std::string(name), CallInfo{std::move(call), std::string(help)});
}

bool DebugRegistry::HasCall(std::string_view name) const { return calls.find(name) != calls.end(); }

std::string DebugRegistry::Invoke(std::string_view name, const nlohmann::json& args) const {
    auto it = calls.find(name);
    // An unknown name is reported like a failing call, by a non-empty string.
    if (it == calls.end()) return "unknown call";
    return it->second.call(args);
}

void DebugRegistry::RegisterDumpSection(std::string name, std::function<nlohmann::json()> produce) {
    // Replacing in place keeps a section's position: registering A, B, then A again still dumps A
    // before B.
    for (auto& [existing, fn] : sections) {
        if (existing == name) {
            fn = std::move(produce);
            return;
        }
    }
    sections.emplace_back(std::move(name), std::move(produce));
}

nlohmann::ordered_json DebugRegistry::Dump() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // A producer must not register a new section, since growing the vector would invalidate this
    // loop.
    for (const auto& [name, produce] : sections) out[name] = produce();
    return out;
}

std::optional<glm::vec2> DebugRegistry::ResolveClick(std::string_view name) const {
    if (!clickResolver) return std::nullopt;
    return clickResolver(name);
}

}  // namespace engine
