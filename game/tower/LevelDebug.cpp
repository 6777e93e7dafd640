// Script calls on the tower. They resolve the current tower when they run, so registering again
// at every scene load is all they need.

#include "engine/script/DebugRegistry.h"
#include "game/tower/Level.h"

#include <nlohmann/json.hpp>

#include <string>

namespace {

using Json = nlohmann::json;

// Writes `out` only on success and converts nothing: a number such as 1 or the text "true" is
// refused. The array test comes first because size() also counts an object's members, which an
// index cannot reach.
bool BoolArgument(const Json& args, size_t index, bool& out) {
    if (!args.is_array() || args.size() <= index || !args[index].is_boolean())
        return false;
    out = args[index].get<bool>();
    return true;
}

}  // namespace

void Level::RegisterDebugHooks() {
    engine::DebugRegistry& registry = engine::Engine::Current().Service<engine::DebugRegistry>();
    registry.RegisterCall("Level.KillPlatform",
                          "(row, speed) destroys the target platform; two booleans",
                          [](const Json& args) -> std::string {
                              // Looked up on each call, with nothing captured, so the registered
                              // call never holds on to a tower from an earlier scene.
                              Level* level = instance.Get();
                              if (!level)
                                  return "the scene has no tower";
                              bool row = false;
                              bool speed = false;
                              // The exact count also refuses extras: [true, false, true] fails
                              // here although its first two values would pass. Nothing is
                              // destroyed until both are read.
                              if (!args.is_array() || args.size() != 2 ||
                                  !BoolArgument(args, 0, row) || !BoolArgument(args, 1, speed)) {
                                  return "expects two boolean arguments (row, speed)";
                              }
                              // With the end platform as target this only rewrites the progress
                              // text, and the script gets the same reply.
                              level->KillPlatform(row, speed);
                              return {};
                          });
    // Takes no arguments; whatever is passed is ignored.
    registry.RegisterCall("Level.RestorePrevPlatform",
                          "rebuilds the platform destroyed last and makes it the target",
                          [](const Json&) -> std::string {
                              Level* level = instance.Get();
                              if (!level)
                                  return "the scene has no tower";
                              level->RestorePrevPlatform();
                              return {};
                          });
}
