/*
 * Stores callbacks under names and runs them on request. Registering a call or dump section under
 * an existing name replaces the old callback. Callbacks run synchronously inside Invoke, Dump and
 * ResolveClick, so whatever they capture must still be alive then.
 */
#include "engine/script/DebugRegistry.h"

namespace engine {

void DebugRegistry::RegisterCall(std::string name, std::string help, Call call) {
    calls[std::move(name)] = CallInfo{std::move(call), std::move(help)};
}

bool DebugRegistry::HasCall(std::string_view name) const { return calls.find(name) != calls.end(); }

std::string DebugRegistry::Invoke(std::string_view name, const nlohmann::json& args) const {
    auto it = calls.find(name);
    // An unknown name is reported the same way as a failed call, through a non-empty string.
    if (it == calls.end()) return "unknown call";
    return it->second.call(args);
}

void DebugRegistry::RegisterDumpSection(std::string name, std::function<nlohmann::json()> produce) {
    for (auto& [existing, fn] : sections) {
        if (existing == name) {
            // Replacing in place keeps the section's original position; Dump writes sections in
            // order of first registration, which ordered_json preserves.
            fn = std::move(produce);
            return;
        }
    }
    sections.emplace_back(std::move(name), std::move(produce));
}

nlohmann::ordered_json DebugRegistry::Dump() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [name, produce] : sections) out[name] = produce();
    return out;
}

std::optional<glm::vec2> DebugRegistry::ResolveClick(std::string_view name) const {
    // Before a resolver is set, the answer is the same as for a control that does not exist.
    if (!clickResolver) return std::nullopt;
    return clickResolver(name);
}

}  // namespace engine
