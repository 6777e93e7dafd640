#pragma once
// The autoplay player: plays the game the way a person does, through the pointer alone. Every
// frame, at the engine's input step, it looks at the scene as the screen shows it (the platform
// below the hero and its pieces, the units, the cage, the controls on screen) and answers with
// pointer events: drags of a few pixels per frame to turn the tower, taps on the controls it
// sees. It never changes the game's state itself.
//
// It plays like a decent human rather than perfectly: what it sees below the hero reaches its
// decision `reactionSeconds` late, and its hand drags at most `dragScreensPerSecond` screen
// widths per second. On a level's first failure it takes the revive video; on the next it
// restarts the level.
//
// One LevelResult per level played (an attempt: from the level's start to its completion or to
// the restart after a failure the player did not revive). When the levels asked for are done
// it asks the engine to quit.

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "game/autoplay/TowerView.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Player;

namespace autoplay {

struct AutoPlayerSettings {
    // Levels to play; 0 plays on until the last authored level has been completed.
    int32_t levels = 0;
    // Seconds between what happens below the hero and the decision it leads to.
    double reactionSeconds = 0.25;
    // The hand's fastest drag, screen widths per second.
    double dragScreensPerSecond = 1.2;
    // Game seconds after which a level that is neither completed nor failed is given up (the
    // result says "timer") and the run ends: the level may be impossible.
    double giveUpSeconds = 240.0;
    // Before a level's first drag, buys the cheapest coin skin it can afford; when it cannot
    // afford the next one, watches the coins video first.
    bool shop = false;
};

enum class Outcome { Completed, FailedTrap, FailedUnit, FailedTimer };

struct LevelResult {
    // Zero-based level, as the store counts it; the introduction says so.
    int32_t level = 0;
    bool intro = false;
    bool bonus = false;
    bool cage = false;
    Outcome outcome = Outcome::Completed;
    // Game seconds from the level's start to its end.
    double seconds = 0.0;
    int32_t score = 0;
    // Coins owned at the end, and collected or earned during the level.
    int32_t coins = 0;
    int32_t coinsGained = 0;
    // Platforms the hero broke by landing on them (a charged chain or the speed bonus), not
    // those it fell past.
    int32_t smashes = 0;
    int32_t failures = 0;
    int32_t revivals = 0;
};

// "level 7: completed in 23.4 s, score 1200, coins 35 (+4), smashes 3, revivals 0"; the level is
// shown as the player sees it (level 0 is "level 1").
std::string Describe(const LevelResult& result);
// "completed", "failed (trap)", "failed (unit)", "failed (timer)".
const char* OutcomeText(Outcome outcome);

// A skin the player bought in the shop: its index, what it cost and the coins left.
struct Purchase {
    int skin = 0;
    int32_t price = 0;
    int32_t coins = 0;
};

// "bought skin 3 for 80 coins, coins 12"
std::string Describe(const Purchase& purchase);

class AutoPlayer {
public:
    using Report = std::function<void(const LevelResult&)>;
    using PurchaseReport = std::function<void(const Purchase&)>;

    // Feeds `engine`'s input from now on, until destroyed. `report` receives each level's result.
    AutoPlayer(engine::Engine& engine, AutoPlayerSettings settings, Report report);
    ~AutoPlayer();
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    // The levels asked for are played (or the run was given up).
    bool Done() const { return done; }
    const std::vector<LevelResult>& Results() const { return results; }
    const AutoPlayerSettings& Settings() const { return settings; }
    // Receives each purchase the frame after the shop took it (none unless shopping is on).
    void SetPurchaseReport(PurchaseReport r) { purchaseReport = std::move(r); }

    // One input step: look, decide, push pointer events. Public for the benchmark.
    void Act(engine::InputSystem& input);

private:
    struct Attempt {
        engine::Ref<Player> hero;
        LevelResult result;
        double startTime = 0.0;
        int32_t startCoins = 0;
        int32_t lastTarget = 0;
        bool ended = false;
        bool down = false;  // the failure screen is up
        double downSince = 0.0;
        bool videoAsked = false;
        double videoAskedAt = 0.0;
        Outcome lastFailure = Outcome::FailedTrap;
        bool shopDone = false;
        int shopStep = 0;
        double nextShopStep = 0.0;
        int coinsVideos = 0;
        double coinsVideoAt = 0.0;
        // The skin pressed in the shop, until the store shows it bought or the shop closes.
        int buying = -1;
        int32_t buyingPrice = 0;
        double interfaceSince = -1.0;
    };
    struct SeenView {
        double time;
        TowerView view;
    };

    void Begin(Player& hero, double now);
    void End(Outcome outcome, double now);
    void CountSmashes(const Player& hero);
    bool HandleFailure(engine::InputSystem& input, Player& hero, double now);
    bool HandleInterfaces(engine::InputSystem& input, Player& hero, double now);
    bool Shop(engine::InputSystem& input, Player& hero, double now);
    void ReportPurchase(const Player& hero);
    void Steer(engine::InputSystem& input, Player& hero, double now, float dt);
    const TowerView& Perceived(double now) const;
    Outcome ReasonOfFailure(const Player& hero) const;

    // The hand.
    bool Tap(engine::InputSystem& input, const char* control);
    void Release(engine::InputSystem& input);
    void Drag(engine::InputSystem& input, float pixels);

    engine::Engine& engine;
    AutoPlayerSettings settings;
    Report report;
    PurchaseReport purchaseReport;
    Attempt attempt;
    std::vector<LevelResult> results;
    bool done = false;
    double lastTime = -1.0;
    // What it has seen, newest last; a ring of fixed size, so a frame allocates nothing.
    std::vector<SeenView> seen;
    size_t seenNext = 0;
    size_t seenCount = 0;
    // The pointer: held for a drag, at `pointer`.
    bool held = false;
    glm::vec2 pointer{0.0f};
    float carry = 0.0f;  // sub-pixel drag left over from the last frame
};

}  // namespace autoplay
