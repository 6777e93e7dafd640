#include "game/autoplay/AutoPlayer.h"

#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/store/Prefs.h"
#include "engine/ui/ClickResolver.h"
#include "game/data/StoreKeys.h"
#include "game/data/Unit.h"
#include "game/hero/Player.h"
#include "game/tower/Level.h"
#include "game/tower/MainCilinder.h"
#include "game/tower/TowerGeometry.h"
#include "game/ui/MarketMenu.h"
#include "game/ui/NewSkinMenu.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace autoplay {
namespace {

// Views kept for the reaction delay: two seconds at 60 frames per second.
constexpr size_t kSeenFrames = 128;
// The drag runs across the middle of the lower screen, clear of the menus' controls; the hand
// lifts and takes a new grip at the centre before it leaves this band of the screen's width.
constexpr float kDragHeight = 0.62f;
constexpr float kGripMin = 0.15f;
constexpr float kGripMax = 0.85f;
// Turns smaller than this are left alone, degrees.
constexpr float kDeadZoneDegrees = 0.5f;
// A person looks at a screen this long before pressing on it, seconds.
constexpr double kReadScreenSeconds = 0.6;
// Seconds to wait for the revive video (it plays 1 s headless and 5 s in the window) and for the
// coins video's reward before giving up on them.
constexpr double kVideoPatience = 8.0;
// The shop's steps (fan the menu out, open the shop, press a skin, close it) are this far apart.
constexpr double kShopStepSeconds = 0.6;
// Shopping waits this long after a level's start, for the start's interstitial to have played.
constexpr double kShopAfterStart = 1.5;
// A unit or fireball this close to where the hero failed was what it met, world units.
constexpr float kUnitReach = 0.9f;

bool ActiveInHierarchy(const engine::Ref<engine::SceneObject>& object) {
    const engine::SceneObject* o = object.Get();
    return o && o->ActiveInHierarchy();
}

// The cheapest coin skin not yet owned, or -1.
int CheapestUnownedSkin(const Player& hero, int32_t& price) {
    if (!hero.gameConfig)
        return -1;
    const std::vector<int32_t>& prices = hero.gameConfig->skins.price;
    int best = -1;
    for (int i = 1; i < MarketMenu::coinSkinCount && static_cast<size_t>(i) < prices.size(); ++i) {
        if (engine::Prefs::GetInt(StoreKeys::Purchased(i), StoreKeys::defaultValue) == 1)
            continue;
        if (best < 0 || prices[static_cast<size_t>(i)] < price) {
            best = i;
            price = prices[static_cast<size_t>(i)];
        }
    }
    return best;
}

}  // namespace

const char* OutcomeText(Outcome outcome) {
    switch (outcome) {
        case Outcome::Completed:
            return "completed";
        case Outcome::FailedTrap:
            return "failed (trap)";
        case Outcome::FailedUnit:
            return "failed (unit)";
        case Outcome::FailedTimer:
            return "failed (timer)";
    }
    return "?";
}

std::string Describe(const LevelResult& r) {
    const std::string name =
        r.intro ? std::string("intro") : fmt::format("level {}", static_cast<int64_t>(r.level) + 1);
    const char* kind = r.bonus ? " (bonus)" : r.cage ? " (cage)" : "";
    return fmt::format(
        "{}{}: {} in {:.1f} s, score {}, coins {} ({:+d}), smashes {}, failures {}, revivals {}",
        name, kind, OutcomeText(r.outcome), r.seconds, r.score, r.coins, r.coinsGained, r.smashes,
        r.failures, r.revivals);
}

std::string Describe(const Purchase& p) {
    return fmt::format("bought skin {} for {} coins, coins {}", p.skin, p.price, p.coins);
}

AutoPlayer::AutoPlayer(engine::Engine& e, AutoPlayerSettings s, Report r)
    : engine(e), settings(s), report(std::move(r)), seen(kSeenFrames) {
    engine.Service<engine::InputSystem>().SetSource(
        [this](engine::InputSystem& input, uint64_t) { Act(input); });
}

AutoPlayer::~AutoPlayer() {
    engine.Service<engine::InputSystem>().SetSource(nullptr);
}

void AutoPlayer::Act(engine::InputSystem& input) {
    const double now = engine.time.unscaledTime;
    const float dt = lastTime < 0.0 ? 1.0f / 60.0f : static_cast<float>(now - lastTime);
    lastTime = now;
    if (done)
        return;
    Player* hero = Player::instance.Get();
    if (!hero || !Level::instance.Get())
        return;
    if (attempt.hero.Get() != hero)
        Begin(*hero, now);
    if (attempt.ended) {
        Release(input);
        return;  // the next level loads
    }
    CountSmashes(*hero);
    // The introduction ends on the level-complete screen without the level's own end.
    if (hero->finish || (hero->isIntro && ActiveInHierarchy(hero->finishMenu))) {
        End(Outcome::Completed, now);
        Release(input);
        return;
    }
    if (HandleFailure(input, *hero, now))
        return;
    if (HandleInterfaces(input, *hero, now))
        return;
    if (hero->isIntro || hero->isMovie) {
        Release(input);
        return;  // the opening sequence plays by itself
    }
    if (now - attempt.startTime > settings.giveUpSeconds) {
        End(Outcome::FailedTimer, now);
        done = true;
        Release(input);
        engine.Quit();
        return;
    }
    if (settings.shop && Shop(input, *hero, now))
        return;
    Steer(input, *hero, now, dt);
}

void AutoPlayer::Begin(Player& hero, double now) {
    attempt = Attempt{};
    attempt.hero = &hero;
    attempt.startTime = now;
    attempt.startCoins = engine::Prefs::GetInt(StoreKeys::coins, StoreKeys::defaultValue);
    attempt.result.level = hero.level;
    attempt.result.intro = hero.isIntro;
    attempt.result.bonus = !hero.isIntro && Level::IsBonusLevel();
    attempt.result.cage = !hero.isIntro && Level::IsCageLevel(hero.level);
    const Level* level = Level::instance.Get();
    attempt.lastTarget = level ? level->targetPlatform : 0;
    seenCount = 0;
    held = false;  // a scene load lifts every finger the old screen had
}

void AutoPlayer::End(Outcome outcome, double now) {
    attempt.ended = true;
    LevelResult& r = attempt.result;
    r.outcome = outcome;
    r.seconds = now - attempt.startTime;
    if (const Player* hero = attempt.hero.Get()) {
        // A failure wrote its score to "last_score" and set the running one to 0.
        const bool failed = outcome == Outcome::FailedTrap || outcome == Outcome::FailedUnit;
        r.score = failed ? engine::Prefs::GetInt(StoreKeys::lastScore, StoreKeys::defaultValue)
                         : hero->score;
        r.coins = hero->coins;
    }
    r.coinsGained = r.coins - attempt.startCoins;
    results.push_back(r);
    if (report)
        report(r);
    const bool allLevels = settings.levels <= 0;
    const Player* hero = attempt.hero.Get();
    const size_t records = hero && hero->gameConfig ? hero->gameConfig->levels.size() : 0;
    if (!allLevels && static_cast<int32_t>(results.size()) >= settings.levels)
        done = true;
    if (allLevels && outcome == Outcome::Completed && !r.intro &&
        static_cast<size_t>(r.level) + 1 >= records)
        done = true;
    if (done)
        engine.Quit();
}

void AutoPlayer::CountSmashes(const Player& hero) {
    const Level* level = Level::instance.Get();
    const float feet = hero.GetTransform().Position().y;
    for (; attempt.lastTarget < level->targetPlatform; ++attempt.lastTarget) {
        // A platform the hero had not fallen past was broken under it.
        const float top = level->GetPlatformPosition(attempt.lastTarget).y;
        if (feet >= top - TowerGeometry::kPassMargin)
            attempt.result.smashes += 1;
    }
}

Outcome AutoPlayer::ReasonOfFailure(const Player& hero) const {
    const Level* level = Level::instance.Get();
    if (!level || !level->units)
        return Outcome::FailedTrap;
    for (const engine::Ref<Unit>& ref : level->units->items) {
        const Unit* unit = ref.Get();
        if (unit &&
            glm::distance(unit->GetTransform().Position(), hero.contactPosition) < kUnitReach)
            return Outcome::FailedUnit;
    }
    return Outcome::FailedTrap;
}

bool AutoPlayer::HandleFailure(engine::InputSystem& input, Player& hero, double now) {
    const bool failureScreen = !hero.Enabled() && ActiveInHierarchy(hero.GameOverMenu);
    if (attempt.down && hero.Enabled()) {
        // The video revived the hero.
        attempt.down = false;
        attempt.videoAsked = false;
        attempt.result.revivals += 1;
        seenCount = 0;
    }
    if (!failureScreen)
        return false;
    if (!attempt.down) {
        attempt.down = true;
        attempt.downSince = now;
        attempt.result.failures += 1;
        attempt.lastFailure = ReasonOfFailure(hero);
        Release(input);
        return true;
    }
    if (now - attempt.downSince < kReadScreenSeconds)
        return true;
    if (attempt.result.revivals == 0 && !attempt.videoAsked) {
        if (Tap(input, "Revive")) {
            attempt.videoAsked = true;
            attempt.videoAskedAt = now;
        }
        return true;
    }
    if (attempt.videoAsked && now - attempt.videoAskedAt < kVideoPatience)
        return true;  // the video plays
    // Failed again, or no video came: start the level over.
    if (Tap(input, "RestartButton"))
        End(attempt.lastFailure, now);
    return true;
}

bool AutoPlayer::HandleInterfaces(engine::InputSystem& input, Player& hero, double now) {
    if (!hero.IsActiveInterface()) {
        attempt.interfaceSince = -1.0;
        return false;
    }
    Release(input);
    if (attempt.interfaceSince < 0.0)
        attempt.interfaceSince = now;
    if (now - attempt.interfaceSince < kReadScreenSeconds)
        return true;
    // The reveal first (it may open over the shop), then the rate prompt; the shop is closed by
    // the shopping steps.
    if (Tap(input, "Hide") || Tap(input, "No")) {
        attempt.interfaceSince = now;
        return true;
    }
    return settings.shop ? Shop(input, hero, now) : Tap(input, "HideShop");
}

void AutoPlayer::ReportPurchase(const Player& hero) {
    if (attempt.buying < 0)
        return;
    if (engine::Prefs::GetInt(StoreKeys::Purchased(attempt.buying), StoreKeys::defaultValue) == 1) {
        if (purchaseReport)
            purchaseReport(Purchase{attempt.buying, attempt.buyingPrice, hero.coins});
        attempt.buying = -1;
    } else if (attempt.shopDone) {
        attempt.buying = -1;  // the shop refused it and is closed
    }
}

bool AutoPlayer::Shop(engine::InputSystem& input, Player& hero, double now) {
    ReportPurchase(hero);
    const MainCilinder* tower = MainCilinder::instance.Get();
    if (attempt.shopDone || !tower || tower->menuHidden)
        return false;  // shopping happens on the start menu only
    if (now < attempt.nextShopStep || now - attempt.startTime < kShopAfterStart)
        return true;
    int32_t price = 0;
    const int skin = CheapestUnownedSkin(hero, price);
    const bool shopOpen = MarketMenu::instance.Get() && MarketMenu::instance->Owner().ActiveSelf();
    attempt.nextShopStep = now + kShopStepSeconds;
    if (skin < 0) {
        attempt.shopDone = true;
        return false;
    }
    if (hero.coins < price && !shopOpen) {
        // Earn the coins with the video, once per level; wait for its reward, then give up.
        if (attempt.coinsVideos == 0) {
            if (Tap(input, "VIdeOAD")) {
                attempt.coinsVideos = 1;
                attempt.coinsVideoAt = now;
            }
            return true;
        }
        if (now - attempt.coinsVideoAt < kVideoPatience)
            return true;
        attempt.shopDone = true;
        return false;
    }
    switch (attempt.shopStep) {
        case 0:
            if (Tap(input, "ShowShop") || Tap(input, "SettingsButton"))
                attempt.shopStep = shopOpen ? 1 : 0;
            if (shopOpen)
                attempt.shopStep = 1;
            return true;
        case 1:
            if (skin >= 0 && hero.coins >= price &&
                Tap(input, fmt::format("SkinButtonCoins{}", skin).c_str())) {
                attempt.buying = skin;
                attempt.buyingPrice = price;
            }
            attempt.shopStep = 2;
            return true;
        default:
            if (!Tap(input, "HideShop")) {
                attempt.shopDone = true;
                return false;
            }
            attempt.shopDone = true;
            return true;
    }
}

const TowerView& AutoPlayer::Perceived(double now) const {
    // The newest view at least the reaction time old, else the oldest there is.
    const double cutoff = now - settings.reactionSeconds;
    const SeenView* chosen = nullptr;
    for (size_t i = 0; i < seenCount; ++i) {
        const SeenView& v = seen[(seenNext + kSeenFrames - 1 - i) % kSeenFrames];
        chosen = &v;
        if (v.time <= cutoff)
            break;
    }
    return chosen->view;
}

void AutoPlayer::Steer(engine::InputSystem& input, Player& hero, double now, float dt) {
    const Level& level = *Level::instance.Get();
    const MainCilinder* tower = MainCilinder::instance.Get();
    if (!tower)
        return;
    seen[seenNext] = SeenView{now, LookBelow(level, hero)};
    seenNext = (seenNext + 1) % kSeenFrames;
    seenCount = std::min(seenCount + 1, kSeenFrames);

    const float width = static_cast<float>(std::max(engine::Screen::Width(), 1));
    // The tower turns kDragFactor x rotationMultiplier degrees per screen width dragged.
    const float degreesPerPixel = MainCilinder::kDragFactor * tower->rotationMultiplier / width;
    const float pixelsPerSecond = static_cast<float>(settings.dragScreensPerSecond) * width;
    const float degreesPerSecond = std::fabs(degreesPerPixel) * pixelsPerSecond;

    HeroMotion motion;
    motion.height = hero.GetTransform().Position().y;
    motion.speed = hero.speed;
    motion.gravity = hero.gravity;
    motion.maxSpeed = hero.maxSpeed;
    motion.chargedChain = hero.platformsInRow >= Player::kComboThreshold;
    motion.armored = hero.armored;

    const TowerView& view = Perceived(now);
    const float turn = ChooseTurn(view, motion, TowerYaw(level), degreesPerSecond);
    if (std::fabs(turn) < kDeadZoneDegrees || degreesPerPixel == 0.0f) {
        Drag(input, 0.0f);
        return;
    }
    const float wanted = turn / degreesPerPixel;
    const float step = pixelsPerSecond * dt;
    Drag(input, std::clamp(wanted, -step, step));
}

bool AutoPlayer::Tap(engine::InputSystem& input, const char* control) {
    const std::optional<glm::vec2> at = engine::ClickResolver::Resolve(engine, control);
    if (!at)
        return false;
    Release(input);
    input.PushPointer({engine::PointerEvent::Kind::Down, *at, engine::PointerEvent::kMouse});
    input.PushPointer({engine::PointerEvent::Kind::Up, *at, engine::PointerEvent::kMouse});
    return true;
}

void AutoPlayer::Release(engine::InputSystem& input) {
    if (!held)
        return;
    input.PushPointer({engine::PointerEvent::Kind::Up, pointer, engine::PointerEvent::kMouse});
    held = false;
    carry = 0.0f;
}

void AutoPlayer::Drag(engine::InputSystem& input, float pixels) {
    const float width = static_cast<float>(engine::Screen::Width());
    const float height = static_cast<float>(engine::Screen::Height());
    if (!held) {
        if (pixels == 0.0f)
            return;
        // A new grip: the press itself turns nothing.
        pointer = {width * 0.5f, height * kDragHeight};
        input.PushPointer(
            {engine::PointerEvent::Kind::Down, pointer, engine::PointerEvent::kMouse});
        held = true;
        carry = 0.0f;
        return;
    }
    const float total = pixels + carry;
    const float whole = std::trunc(total);
    carry = total - whole;
    if (whole == 0.0f)
        return;
    const float x = pointer.x + whole;
    if (x < width * kGripMin || x > width * kGripMax) {
        Release(input);  // out of reach: lift, and grip again at the centre next frame
        return;
    }
    pointer.x = x;
    input.PushPointer({engine::PointerEvent::Kind::Move, pointer, engine::PointerEvent::kMouse});
}

}  // namespace autoplay
