// Script calls on the hero and the "hero" section of state dumps. Both resolve the current
// hero when they run, so registering again at every scene load is all they need.

#include "engine/script/DebugRegistry.h"
#include "game/hero/Player.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace {

using Json = nlohmann::json;

// A call on the current hero; the reason when there is none or its arguments do not fit.
engine::DebugRegistry::Call OnHero(std::function<std::string(Player&, const Json&)> action) {
    // The action is moved into the returned closure, so the registered call owns it and stays
    // usable after OnHero has returned.
    return [action = std::move(action)](const Json& args) -> std::string {
        Player* player = Player::instance.Get();
        if (!player)
            return "the scene has no hero";
        // An empty string means the call was carried out; other text is the reason it was not.
        return action(*player, args);
    };
}

// Writes `out` only on success. A missing argument, a list that is no array and a number such as
// 5.0, which JSON holds as a float, give false and leave `out` as it was.
bool IntArgument(const Json& args, size_t index, int& out) {
    if (!args.is_array() || args.size() <= index || !args[index].is_number_integer())
        return false;
    out = args[index].get<int>();
    return true;
}

Json Describe(const Player& p) {
    const glm::vec3 position = p.GetTransform().Position();
    Json hero;
    // Three numbers in braces become a JSON array in the order x, y, z.
    hero["position"] = {position.x, position.y, position.z};
    hero["speed"] = p.speed;
    hero["rotation"] = p.rotation;
    hero["platformsInRow"] = p.platformsInRow;
    hero["crushNextPlatform"] = p.crushNextPlatform;
    hero["score"] = p.score;
    hero["coins"] = p.coins;
    hero["level"] = p.level;
    hero["armored"] = p.armored;
    hero["finish"] = p.finish;
    hero["isMovie"] = p.isMovie;
    hero["isIntro"] = p.isIntro;
    hero["timer"] = p.timer;
    hero["isTimerActive"] = p.isTimerActive;
    hero["hitTimeout"] = p.hitTimeout;
    hero["contactTimeout"] = p.contactTimeout;
    // False between GameOver and Revive, which switch the component off and on, so a dump shows
    // here whether the hero has failed.
    hero["enabled"] = p.Enabled();
    return hero;
}

}  // namespace

void Player::RegisterDebugHooks() {
    engine::DebugRegistry& registry = engine::Engine::Current().Service<engine::DebugRegistry>();
    registry.RegisterCall("Player.GameOver", "fails the hero", OnHero([](Player& p, const Json&) {
                              p.GameOver();
                              return std::string();
                          }));
    registry.RegisterCall("Player.Revive", "revives the failed hero",
                          OnHero([](Player& p, const Json&) -> std::string {
                              // GameOver disables the hero, so an enabled one has no failure to
                              // undo. Reviving it would move it to an old contactPosition and
                              // replace its score with the stored lastScore.
                              if (p.Enabled())
                                  return "the hero has not failed";
                              p.Revive();
                              return {};
                          }));
    registry.RegisterCall("Player.Finish", "completes the level",
                          OnHero([](Player& p, const Json&) {
                              // Harmless to repeat: once `finish` is set, Finish reports and
                              // stores nothing more.
                              p.Finish();
                              return std::string();
                          }));
    registry.RegisterCall("Player.AddScore", "(value) adds to the score with its popup",
                          OnHero([](Player& p, const Json& args) -> std::string {
                              int value = 0;
                              // Checked before the score is touched, so a call with a bad argument
                              // changes nothing.
                              if (!IntArgument(args, 0, value))
                                  return "expects one integer argument (the value)";
                              p.AddScore(value);
                              return {};
                          }));
    registry.RegisterCall("Player.DoArmor", "puts the shield on",
                          OnHero([](Player& p, const Json&) {
                              p.DoArmor();
                              return std::string();
                          }));
    registry.RegisterCall("Player.UpdateCoins",
                          "([coins]) sets the coins when given, then writes and shows them",
                          OnHero([](Player& p, const Json& args) -> std::string {
                              int value = 0;
                              // An empty list goes straight to UpdateCoins with the coins as they
                              // are. With [250] the coins become 250 first.
                              if (args.is_array() && !args.empty()) {
                                  if (!IntArgument(args, 0, value))
                                      return "expects no argument or one integer (the coins)";
                                  p.coins = value;
                              }
                              // UpdateCoins stores and shows the member's value, so a given amount
                              // must be assigned before this call.
                              p.UpdateCoins();
                              return {};
                          }));
    registry.RegisterDumpSection("hero", []() -> Json {
        const Player* player = Player::instance.Get();
        // With no hero the section is still there, holding null.
        return player ? Describe(*player) : Json(nullptr);
    });
}
