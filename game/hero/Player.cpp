/*
 * Prepares the hero for a level and holds its camera follow, skin, score and armour rules.
 * EarlySetUp publishes the hero and reads the level number and the introduction flag; SetUp then
 * applies the start rules in a fixed order, since later ones use what earlier ones stored. It ends
 * either by starting play directly or by handing over to a timed camera sequence whose last
 * callback starts play. Progress passes between scene loads through the preference store.
 */
#include "game/hero/Player.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/Prefs.h"
#include "engine/tween/Tween.h"
#include "game/data/Saturating.h"
#include "game/data/StoreKeys.h"
#include "game/hero/HeroLook.h"
#include "game/tower/Level.h"

#include <string>

engine::Ref<Player> Player::instance;

namespace {

// The opening camera sequence: down to the cage and back.
constexpr float kMovieDrop = 76.0f;        // world units below the start height
constexpr double kMovieMoveSeconds = 1.5;  // each way on a cage level, and the way down
constexpr double kMovieIntroReturnSeconds = 15.0;
constexpr double kMoviePauseSeconds = 3.0;  // at the bottom, and with the bubble shown

engine::Transform* MainCameraTransform() {
    engine::Camera* camera = engine::Camera::Main();
    return camera ? &camera->GetTransform() : nullptr;
}

void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (engine::SceneObject* o = object.Get())
        o->SetActive(active);
}

}  // namespace

void Player::EarlySetUp() {
    instance = this;
    animator = Owner().GetComponent<engine::Animator>();
    level = engine::Prefs::GetInt(StoreKeys::level, StoreKeys::defaultValue);
    if (level < 0) {
        // A level indexes the chance table; a damaged save must not reach it.
        engine::Log::Warningf("progress store: \"level\" holds {}; playing level 0", level);
        // Only the member is corrected; the stored value stays as it was. Later code relies on a
        // level of 0 or more, for instance when ApplyLevelTheme casts it to an unsigned index.
        level = 0;
    }
    isIntro = engine::Prefs::GetInt(StoreKeys::intro, StoreKeys::defaultValue) == 0;
    RegisterDebugHooks();
}

// ClearPerLevelState zeroes the score, so it must run before CarryScoreOver, and the score display
// and the ad or rating choice must come after both.
void Player::SetUp() {
    KeepCameraAboveLowestPoint();
    ClearPerLevelState();
    ShowLevelNumbers();
    CarryScoreOver();
    ShowScoreOrBonusTimer();
    ShowStoredCoins();
    ShowBestScore();
    OfferInterstitialOrRatePrompt();
    WearFreedCharacterOrStoredSkin();
    ApplyLevelTheme();
    // When the sequence starts, its final callback hides the bubble and enables the animator, so
    // StartPlayAtOnce must not run here as well.
    if (OpenFirstCageVisitWithCameraSequence())
        return;
    StartPlayAtOnce();
}

void Player::KeepCameraAboveLowestPoint() {
    // The offset has to be taken before UpdateCameraPosition overwrites minCamera. With minCamera
    // 0, the camera at 10 and the hero at 2, deltaCamera becomes 10 and the camera moves to 12.
    if (engine::Transform* camera = MainCameraTransform())
        deltaCamera = camera->Position().y - minCamera;
    UpdateCameraPosition();
}

void Player::ClearPerLevelState() {
    crushNextPlatform = 0;
    platformsInRow = 0;
    score = 0;
    armored = false;
}

void Player::CarryScoreOver() {
    // 0 after a failure or a new game.
    score = engine::Prefs::GetInt(StoreKeys::score, StoreKeys::defaultValue);
}

void Player::OfferInterstitialOrRatePrompt() {
    // A run starting afresh (no carried score) offers an interstitial; a score carried into
    // level 5 or 10 asks for a rating, once each (level 10 only while "rate" is 0).
    if (score == 0) {
        RequestInterstitial();
        // Leaving here keeps a rating prompt from following the interstitial in the same set-up.
        return;
    }
    if (level == 5 && engine::Prefs::GetInt(StoreKeys::rate5, StoreKeys::defaultValue) == 0) {
        engine::Prefs::SetInt(StoreKeys::rate5, 1);
        ShowRatePrompt();
    }
    if (level == 10 && engine::Prefs::GetInt(StoreKeys::rate10, StoreKeys::defaultValue) == 0 &&
        engine::Prefs::GetInt(StoreKeys::rate, StoreKeys::defaultValue) == 0) {
        engine::Prefs::SetInt(StoreKeys::rate10, 1);
        ShowRatePrompt();
    }
}

void Player::WearFreedCharacterOrStoredSkin() {
    if (engine::Prefs::GetInt(StoreKeys::newSkin, StoreKeys::defaultValue) == 1) {
        // The flag is cleared at once, so the reveal is presented for one level start only.
        engine::Prefs::SetInt(StoreKeys::newSkin, 0);
        // Integer division gives each block of ten levels one skin: levels 10 to 19 give 12, and
        // level 20 gives 13.
        const int skin = level / 10 + 11;
        SetSkin(skin);
        PresentNewSkin(skin);
    } else {
        SetSkin(engine::Prefs::GetInt(StoreKeys::skin, StoreKeys::defaultValue));
    }
}

void Player::ApplyLevelTheme() {
    if (!gameConfig)
        return;
    const auto& themes = gameConfig->levelConfig.themes;
    const auto& splats = gameConfig->levelConfig.splatColors;
    // The level wraps round the table: with 4 themes, level 9 takes theme 1. The empty check also
    // prevents a modulo by zero. Themes and splats wrap separately, so their tables may differ in
    // length.
    if (levelMaterial && !themes.empty())
        levelMaterial->mainTexture = themes[static_cast<size_t>(level) % themes.size()];
    if (splatMaterial && !splats.empty())
        splatMaterial->mainTexture = splats[static_cast<size_t>(level) % splats.size()];
}

bool Player::OpenFirstCageVisitWithCameraSequence() {
    if (!Level::IsCageLevel(level))
        return false;
    const std::string key = StoreKeys::Freedom(level);
    if (engine::Prefs::GetInt(key, StoreKeys::defaultValue) != 0)
        return false;
    // The visit is recorded when the sequence starts, not when it ends, so a later load of this
    // level goes straight to play.
    engine::Prefs::SetInt(key, 1);
    PlayOpeningSequence();
    return true;
}

void Player::StartPlayAtOnce() {
    SetActive(bubble, false);
    if (engine::Animator* a = animator.Get())
        a->SetEnabled(true);
}

void Player::PlayOpeningSequence() {
    engine::Transform* camera = MainCameraTransform();
    // The start height is kept here because the return move needs it after the camera has gone
    // down.
    const float y = camera ? camera->Position().y : 0.0f;
    isMovie = true;

    engine::Sequence& sequence = engine::Tweens::NewSequence();
    sequence.SetTarget(*this);
    if (camera) {
        sequence.Append(engine::Tweens::MoveY(*camera, y - kMovieDrop, kMovieMoveSeconds));
        sequence.AppendInterval(kMoviePauseSeconds);
        // A cage level takes 1.5 + 3 + 1.5 = 6 seconds before the bubble shows, and the
        // introduction 1.5 + 3 + 15 = 19.5; the bubble then stays for 3 more.
        sequence.Append(engine::Tweens::MoveY(
            *camera, y, isIntro ? kMovieIntroReturnSeconds : kMovieMoveSeconds));
    } else {
        // Without a camera the sequence keeps its timing, so the introduction still ends.
        sequence.AppendInterval(kMovieMoveSeconds + kMoviePauseSeconds +
                                (isIntro ? kMovieIntroReturnSeconds : kMovieMoveSeconds));
    }
    sequence.AppendCallback([this] { SetActive(bubble, true); });
    sequence.AppendInterval(kMoviePauseSeconds);
    sequence.AppendCallback([this] {
        SetActive(bubble, false);
        // This releases the hero, so every path through the sequence has to reach this callback,
        // with or without a camera.
        isMovie = false;
        if (engine::Animator* a = animator.Get())
            a->SetEnabled(true);
        if (isIntro) {
            engine::Prefs::SetInt(StoreKeys::intro, 1);
            SetActive(finishMenu, true);
        }
    });
}

void Player::UpdateCameraPosition() {
    // The hero's height is taken without comparing it to the old value, so a call made while the
    // hero is higher would raise the camera. Keeping to the lowest point is up to the callers.
    minCamera = GetTransform().Position().y;
    if (engine::Transform* camera = MainCameraTransform()) {
        glm::vec3 p = camera->Position();
        p.y = minCamera + deltaCamera;
        camera->SetPosition(p);
    }
}

void Player::SetSkin(int skin) {
    const size_t count = gameConfig ? gameConfig->skins.mesh.size() : 0;
    if (skin < 0 || static_cast<size_t>(skin) >= count) {
        // The index comes from the store (or a caller): never index past the table.
        engine::Log::Warningf("skin {} is not in the skin table ({} skins); wearing skin 0", skin,
                              count);
        skin = 0;
    }
    engine::Prefs::SetInt(StoreKeys::skin, skin);
    if (count == 0)
        return;
    if (engine::MeshRenderer* body = HeroLook::Body(*this)) {
        body->mesh = gameConfig->skins.mesh[static_cast<size_t>(skin)];
        // The material table is checked on its own because it may be shorter than the mesh table;
        // the body then keeps its present material.
        if (static_cast<size_t>(skin) < gameConfig->skins.material.size())
            body->sharedMaterial = gameConfig->skins.material[static_cast<size_t>(skin)];
    }
}

void Player::AddScore(int value) {
    SpawnScoreIncome(value);
    // The popup shows the full value even if the sum is held at its limit. The score must change
    // before UpdateScore, which writes the member out.
    score = saturating::Add(score, value);
    UpdateScore();
    HideBestLabel();
}

void Player::NotifyPlatformKill() {
    isTimerActive = true;
}

void Player::DoArmor() {
    // Set before the shield lookup, so the protection counts even when the scene has no shield
    // object to show.
    armored = true;
    engine::SceneObject* shell = shield.Get();
    if (!shell)
        return;
    shell->SetActive(true);
    // The shield takes the shape the hero has now; a later skin change leaves it as it is.
    engine::MeshRenderer* body = HeroLook::Body(*this);
    // The mesh is copied only when both renderers exist; otherwise the shell keeps the shape it
    // had.
    if (auto* shellRenderer = shell->GetComponent<engine::MeshRenderer>(); shellRenderer && body)
        shellRenderer->mesh = body->mesh;
}

void Player::DoDisarmor() {
    armored = false;
    SetActive(shield, false);
}
