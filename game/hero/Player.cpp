#include "game/hero/Player.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/Prefs.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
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

const char* const kBestPrefix = "最高分: ";

engine::Transform* MainCameraTransform() {
    engine::Camera* camera = engine::Camera::Main();
    return camera ? &camera->GetTransform() : nullptr;
}

void SetText(const engine::Ref<engine::Text>& label, std::string text) {
    if (engine::Text* t = label.Get())
        t->text = std::move(text);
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
        level = 0;
    }
    isIntro = engine::Prefs::GetInt(StoreKeys::intro, StoreKeys::defaultValue) == 0;
    RegisterDebugHooks();
}

void Player::SetUp() {
    // 1. The camera keeps its height above the lowest point the hero has reached.
    if (engine::Transform* camera = MainCameraTransform())
        deltaCamera = camera->Position().y - minCamera;
    UpdateCameraPosition();

    // 2.
    crushNextPlatform = 0;
    platformsInRow = 0;
    score = 0;
    armored = false;

    // 3.
    SetText(currentLevelLabel, std::to_string(level + 1));
    SetText(nextLevelLabel, std::to_string(level + 2));

    // 4. The score carried over from the previous level (0 after a failure or a new game).
    score = engine::Prefs::GetInt(StoreKeys::score, StoreKeys::defaultValue);

    // 5.
    if (Level::IsBonusLevel()) {
        timer = kBonusTimerSeconds;
        UpdateTimer();
        SetActive(normalView, false);
        SetActive(timerView, true);
    } else {
        UpdateScore();
        SetActive(normalView, true);
        SetActive(timerView, false);
    }

    // 6.
    coins = engine::Prefs::GetInt(StoreKeys::coins, StoreKeys::defaultValue);
    UpdateCoins();

    // 7.
    SetText(bestLabel, kBestPrefix + std::to_string(engine::Prefs::GetInt(
                                         StoreKeys::best, StoreKeys::defaultValue)));

    // 8. Ad and rate moments, decided by the carried score.
    if (score == 0) {
        RequestInterstitial();
    } else {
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

    // 9. A character freed on the previous (cage) level becomes the skin.
    if (engine::Prefs::GetInt(StoreKeys::newSkin, StoreKeys::defaultValue) == 1) {
        engine::Prefs::SetInt(StoreKeys::newSkin, 0);
        const int skin = level / 10 + 11;
        SetSkin(skin);
        PresentNewSkin(skin);
    } else {
        SetSkin(engine::Prefs::GetInt(StoreKeys::skin, StoreKeys::defaultValue));
    }

    // 10. The level's theme and splat textures on the shared materials.
    if (gameConfig) {
        const auto& themes = gameConfig->levelConfig.themes;
        const auto& splats = gameConfig->levelConfig.splatColors;
        if (levelMaterial && !themes.empty())
            levelMaterial->mainTexture = themes[static_cast<size_t>(level) % themes.size()];
        if (splatMaterial && !splats.empty())
            splatMaterial->mainTexture = splats[static_cast<size_t>(level) % splats.size()];
    }

    // 11. A cage level's first visit (and the introduction) opens with the camera sequence.
    if (Level::IsCageLevel(level)) {
        const std::string key = StoreKeys::Freedom(level);
        if (engine::Prefs::GetInt(key, StoreKeys::defaultValue) == 0) {
            engine::Prefs::SetInt(key, 1);
            PlayOpeningSequence();
            return;
        }
    }

    // 12.
    SetActive(bubble, false);
    if (engine::Animator* a = animator.Get())
        a->SetEnabled(true);
}

void Player::PlayOpeningSequence() {
    engine::Transform* camera = MainCameraTransform();
    const float y = camera ? camera->Position().y : 0.0f;
    isMovie = true;

    engine::Sequence& sequence = engine::Tweens::NewSequence();
    sequence.SetTarget(*this);
    if (camera) {
        sequence.Append(engine::Tweens::MoveY(*camera, y - kMovieDrop, kMovieMoveSeconds));
        sequence.AppendInterval(kMoviePauseSeconds);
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
    minCamera = GetTransform().Position().y;
    if (engine::Transform* camera = MainCameraTransform()) {
        glm::vec3 p = camera->Position();
        p.y = minCamera + deltaCamera;
        camera->SetPosition(p);
    }
}

void Player::UpdateScore() {
    SetText(scoreLabel, std::to_string(score));
    if (score > engine::Prefs::GetInt(StoreKeys::best, StoreKeys::defaultValue))
        engine::Prefs::SetInt(StoreKeys::best, score);
}

void Player::UpdateCoins() {
    engine::Prefs::SetInt(StoreKeys::coins, coins);
    SetText(coinsLabel, std::to_string(coins));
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
        if (static_cast<size_t>(skin) < gameConfig->skins.material.size())
            body->sharedMaterial = gameConfig->skins.material[static_cast<size_t>(skin)];
    }
}

void Player::AddScore(int value) {
    SpawnScoreIncome(value);
    score += value;
    UpdateScore();
    HideBestLabel();
}

void Player::SpawnScoreIncome(int value) {
    SpawnIncome(std::to_string(value).insert(0, 1, '+'));
}

void Player::SpawnIncome(const std::string& text) {
    engine::Text* source = scoreIncomeTemplate.Get();
    if (!source)
        return;
    engine::SceneObject& original = source->Owner();
    engine::SceneObject& copy =
        engine::Engine::Current().Instantiate(original, original.GetTransform().Parent());
    if (auto* label = copy.GetComponent<engine::Text>())
        label->text = text;
    copy.SetActive(true);
    engine::Destroy(copy, kPopupLifetime);
}

void Player::HideBestLabel() {
    engine::Text* best = bestLabel.Get();
    if (best && best->Owner().ActiveInHierarchy())
        best->Owner().SetActive(false);
}

void Player::NotifyPlatformKill() {
    isTimerActive = true;
}

void Player::DoArmor() {
    armored = true;
    engine::SceneObject* shell = shield.Get();
    if (!shell)
        return;
    shell->SetActive(true);
    // The shield takes the shape the hero has now; a later skin change leaves it as it is.
    engine::MeshRenderer* body = HeroLook::Body(*this);
    if (auto* shellRenderer = shell->GetComponent<engine::MeshRenderer>(); shellRenderer && body)
        shellRenderer->mesh = body->mesh;
}

void Player::DoDisarmor() {
    armored = false;
    SetActive(shield, false);
}
