#pragma once
// The hero: every piece of per-level state of the hero object, read and changed by the tower,
// the screens and the menus through `Player::instance`.
//
// One class, several concerns, one file each:
//   Player.cpp          early set-up, the start-of-level rules, the opening camera sequence,
//                       the camera follow, scoring, skins, armour
//   PlayerHud.cpp       the HUD texts: level numbers, score or bonus-level timer, coins, best,
//                       the popups
//   PlayerMotion.cpp    the fixed step (fall, turn easing, timers, bonus-level countdown)
//   PlayerContacts.cpp  the contact rules, bonus effects, cage opening, bounce step, pull-out
//   PlayerLevelEnd.cpp  level end, failure, revival
//   PlayerPartners.cpp  the ad facade, rate prompt, new-skin reveal and shop, as the hero
//                       reaches them
//   PlayerDebug.cpp     script calls and the "hero" section of state dumps
//
// Units: world units, seconds, degrees. `speed` is positive downwards.
// Fields marked "scene" are wired by the scene builder; everything else starts at its default
// at every scene load (a new level is a new scene load).

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "game/data/GameConfig.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Animator;
class Collider;
class Image;
class Material;
class Text;
}  // namespace engine
class Trap;

class Player : public engine::Component {
public:
    // The current hero, set by the early set-up.
    static engine::Ref<Player> instance;

    // The game's configuration asset: `skins` and `levelConfig` (scene).
    std::shared_ptr<const GameConfig> gameConfig;
    // Downward acceleration, world units per second squared.
    float gravity = 9.8f;
    // Vertical speed, world units per second, positive downwards. Not reset by the set-up: a
    // level starts with the configured value (the default makes the hero rise at first).
    float speed = -5.0f;
    // A bounce sets `speed` to -jumpSpeed.
    float jumpSpeed = 5.0f;
    // Upper bound of `speed` (downwards).
    float maxSpeed = 15.0f;
    // Lowest hero height the camera has followed to.
    float minCamera = 0.0f;
    // Height of the camera above `minCamera`.
    float deltaCamera = 0.0f;
    // Pending platform smashes; the tower carries out one per frame.
    int32_t crushNextPlatform = 0;
    // Platforms passed or smashed since the hero last touched something (the combo counter);
    // raised by the tower, cleared on contact.
    int32_t platformsInRow = 0;
    // Score of the running game, carried from level to level through "score".
    int32_t score = 0;
    // Zero-based number of the level being played, read from "level" by the early set-up.
    int32_t level = 0;
    // Coins owned; every change goes through UpdateCoins(), which writes "coins".
    int32_t coins = 0;
    // The hero wears the shield.
    bool armored = false;
    // HUD texts (scene).
    engine::Ref<engine::Text> scoreLabel;
    engine::Ref<engine::Text> bestLabel;
    engine::Ref<engine::Text> currentLevelLabel;
    engine::Ref<engine::Text> nextLevelLabel;
    // The level has been completed; guards the level end.
    bool finish = false;
    // The level-complete screen (scene; inactive until the level end).
    engine::Ref<engine::SceneObject> finishMenu;
    // The failure screen (scene; inactive until a failure). Named like its controller class:
    // inside Player, that class is `::GameOverMenu`.
    engine::Ref<engine::SceneObject> GameOverMenu;
    // Shell shown around the hero while `armored` (scene).
    engine::Ref<engine::SceneObject> shield;
    // While above 0 the hero ignores traps, seconds.
    float hitTimeout = 0.0f;
    // Seconds left of the contact state after a bounce; the tower reads it to choose a smash's
    // look.
    float contactTimeout = 0.0f;
    // The hero object's animation controller ("contact" bool, "speed" float, "death" bool),
    // fetched by the early set-up.
    engine::Ref<engine::Animator> animator;
    // The hero's turn about the vertical, degrees; raised by the drag, eased back to 0.
    float rotation = 0.0f;
    // Inactive template of the score popup (scene); its own animation moves and fades it.
    engine::Ref<engine::Text> scoreIncomeTemplate;
    // Trail shown while a combo or a speed bonus is under way (scene).
    engine::Ref<engine::SceneObject> tail;
    engine::Ref<engine::Text> coinsLabel;
    // Splat placed where the hero lands on a layer-9 surface (scene).
    TemplateObject decalTemplate;
    // Death effect, shown while the hero is dead (scene).
    engine::Ref<engine::SceneObject> death;
    // The hero's position at the moment of failure.
    glm::vec3 contactPosition{0.0f};
    // Shared materials whose main texture becomes the level's theme and splat texture (scene).
    std::shared_ptr<engine::Material> levelMaterial;
    std::shared_ptr<engine::Material> splatMaterial;
    // The opening camera sequence is playing; the hero does not move meanwhile.
    bool isMovie = false;
    // Seconds left on a bonus level; may exceed 30.
    float timer = 0.0f;
    // Whole seconds last written to `timerText`.
    int32_t intTimer = 0;
    // The bonus-level countdown runs (set by the first platform broken).
    bool isTimerActive = false;
    // HUD groups of a normal level (score) and of a bonus level (timer) (scene).
    engine::Ref<engine::SceneObject> normalView;
    engine::Ref<engine::SceneObject> timerView;
    // The bonus-level timer: gauge (timer / 30) and minutes:seconds (scene).
    engine::Ref<engine::Image> timerFill;
    engine::Ref<engine::Text> timerText;
    // Speech bubble shown near the end of the opening camera sequence (scene).
    engine::Ref<engine::SceneObject> bubble;
    // The introduction is being played ("intro" read 0), set by the early set-up.
    bool isIntro = false;

    // Lifecycle.
    void EarlySetUp() override;
    void SetUp() override;
    void FixedStep() override;
    // The contact handler: `other` has entered the hero's trigger.
    void OnTriggerEnter(engine::Collider& other) override;

    // Camera follow: `minCamera` becomes the hero's height and the main camera goes to
    // minCamera + deltaCamera (x, z and orientation unchanged).
    void UpdateCameraPosition();
    // Writes `score` to `scoreLabel` and raises "best" when the score passes it.
    void UpdateScore();
    // Writes `coins` to "coins" and to `coinsLabel`. Callers change `coins` first.
    void UpdateCoins();
    // Writes "skin" and dresses the hero in skin `skin` (0..19) of the skin table.
    void SetSkin(int skin);
    // A platform passed or smashed on a normal level: popup, score, label, hides the best label.
    void AddScore(int value);
    // The popup "+value", destroyed 0.95 s later.
    void SpawnScoreIncome(int value);

    // True while the skin shop, the rate prompt or the new-skin reveal is open.
    bool IsActiveInterface() const;
    // A platform passed or smashed on a bonus level: starts the countdown.
    void NotifyPlatformKill();
    // Puts the shield on (it takes the hero's current mesh).
    void DoArmor();
    // Takes the shield off.
    void DoDisarmor();
    // Turns the tower 35 degrees away from `other` over 0.5 s.
    void PullOut(engine::Collider& other);

    // Completes the level once: reports it, writes "level" and "score", shows the screen.
    void Finish();
    // Fails the hero: death fall, "last_score", "score" 0, the failure screen.
    void GameOver();
    // Back into play one slot above the failure, with the score of the latest failure.
    void Revive();
    // Refreshes the bonus-level gauge and, when the whole second changed, its text.
    void UpdateTimer();
    // The popup "+00:05" (the text does not depend on `value`).
    void SpawnTimeIncome(float value);

    // Constants of the rules.
    static constexpr float kLongestStep = 0.05f;        // seconds; longer steps do nothing
    static constexpr float kHitTimeout = 0.5f;          // trap protection, seconds
    static constexpr float kContactTimeout = 0.1f;      // contact animation, seconds
    static constexpr int32_t kComboThreshold = 3;       // platforms in a row
    static constexpr float kBonusTimerSeconds = 30.0f;  // a bonus level's countdown
    static constexpr float kTimeBonusSeconds = 5.0f;    // per time bonus
    static constexpr int kDecalLayer = 9;               // surfaces that take splats
    static constexpr double kPopupLifetime = 0.95;      // seconds

private:
    // The start-of-level rules, in the order the set-up applies them (Player.cpp).
    // The camera keeps its height above the lowest point the hero has reached.
    void KeepCameraAboveLowestPoint();
    // No pending smash, no chain, no score, no shield.
    void ClearPerLevelState();
    // The score carried over from the previous level.
    void CarryScoreOver();
    // Ad and rate moments, decided by the carried score.
    void OfferInterstitialOrRatePrompt();
    // A character freed on the previous (cage) level becomes the skin; otherwise the stored one.
    void WearFreedCharacterOrStoredSkin();
    // The level's theme and splat textures on the shared materials.
    void ApplyLevelTheme();
    // A cage level's first visit (and the introduction) opens with the camera sequence: true
    // when it has started, and play waits for its end.
    bool OpenFirstCageVisitWithCameraSequence();
    // Without the sequence play starts now: no bubble, the hero animated.
    void StartPlayAtOnce();
    // The opening camera sequence of a cage level's first visit and of the introduction.
    void PlayOpeningSequence();

    // The start-of-level HUD (PlayerHud.cpp): "N" and "N+1" of the level bar; the score, or on
    // a bonus level the full timer, with its HUD group shown; the stored coins; the best score.
    void ShowLevelNumbers();
    void ShowScoreOrBonusTimer();
    void ShowStoredCoins();
    void ShowBestScore();
    // Hands a popup copy of `scoreIncomeTemplate` its text and schedules its end.
    void SpawnIncome(const std::string& text);
    // Hides the best label at the first score gain or timer text change.
    void HideBestLabel();
    // Moments handed to the ad facade, the rate prompt and the new-skin reveal (each call is
    // skipped while that manager is absent from the scene).
    void RequestInterstitial();
    void ShowRatePrompt();
    void PresentNewSkin(int skin);
    void ReportLevelCompleted();
    // Contact rules (PlayerContacts.cpp), in the order OnTriggerEnter tries them.
    // The end platform: it completes a normal level; on a cage level only the cage does.
    void ReachEnd(engine::Collider& other);
    void CollectBonus(engine::SceneObject& bonusObject);
    // A charged chain smashes whatever it lands on, traps included.
    void SmashWithChargedChain(engine::Collider& other);
    // An unprotected trap kills the hero, unless the shield takes the hit.
    void HitTrap(engine::Collider& other, const Trap& trap);
    void DieOnTrap();
    void LoseShieldOnTrap(engine::Collider& other, const Trap& trap);
    // A plain contact, or a trap while protected: the chain ends and the hero bounces.
    void BounceOffPlainly(engine::Collider& other);
    void OpenCage(engine::Collider& cage);
    void BounceStep(engine::Collider& other, bool landingSound);
    // Script calls and the "hero" dump section, registered by the early set-up.
    void RegisterDebugHooks();
};
