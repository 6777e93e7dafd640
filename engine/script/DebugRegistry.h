#pragma once
// What scripted runs may reach inside the running game: named debug calls ("Player.GameOver"),
// sections of the state dump and the screen centre of a named UI control. Subsystems register
// their parts when they start; the script runner only talks to this registry.

#include "engine/core/Engine.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class DebugRegistry : public EngineService {
public:
    explicit DebugRegistry(Engine&) {}

    // A call returns an empty string on success, else why it could not be carried out (the run
    // logs it and goes on).
    using Call = std::function<std::string(const nlohmann::json& args)>;
    struct CallInfo {
        Call call;
        std::string help;  // the arguments, as the registering subsystem documents them
    };
    // Registering a name again replaces its call and help (each scene load registers its
    // controls anew); the name and help are copied.
    void RegisterCall(std::string_view name, std::string_view help, Call call);
    bool HasCall(std::string_view name) const;
    // Empty on success; the reason otherwise.
    std::string Invoke(std::string_view name, const nlohmann::json& args) const;

    // A dump section: a member of the dump object, produced when a dump is written.
    void RegisterDumpSection(std::string name, std::function<nlohmann::json()> produce);
    nlohmann::ordered_json Dump() const;

    // Where a click on the control named `name` lands (screen pixels, top-left origin), or
    // nothing when no active control of that name exists. Set by the UI toolkit.
    using ClickResolver = std::function<std::optional<glm::vec2>(std::string_view name)>;
    void SetClickResolver(ClickResolver resolver) { clickResolver = std::move(resolver); }
    std::optional<glm::vec2> ResolveClick(std::string_view name) const;

private:
    std::map<std::string, CallInfo, std::less<>> calls;
    std::vector<std::pair<std::string, std::function<nlohmann::json()>>> sections;
    ClickResolver clickResolver;
};

}  // namespace engine
