#pragma once
// The "objects" section of state dumps: every scene object that a component field of the game
// refers to (each is named after its field, each control after what it triggers), with whether
// it is active in hierarchy and, where it has them, its text, its rect width and its fill.
// Objects are keyed by name. Where several share a name, the one a hero field refers to (else
// the first found) keeps the plain name and each other is keyed by its path from its root
// ("Tower/cage/bubble"), with "#2", "#3", ... should a path repeat.

#include "engine/core/Engine.h"

#include <nlohmann/json.hpp>

#include <string_view>
#include <vector>

namespace ObjectsDump {

// The field and control names the section looks for.
const std::vector<std::string_view>& WatchedNames();
nlohmann::json Describe(engine::Engine& engine);

}  // namespace ObjectsDump
