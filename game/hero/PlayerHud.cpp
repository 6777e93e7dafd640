// The hero's part of the HUD: the level numbers, the score or the bonus-level timer, the coins,
// the best score, and the popups that rise from the score. Every text the hero shows is written
// here; the state behind it (score, coins, timer) is changed by the rules elsewhere first.

#include "engine/core/Engine.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/StoreKeys.h"
#include "game/hero/Player.h"
#include "game/tower/Level.h"

#include <cmath>
#include <string>

namespace {

const char* const kBestPrefix = "最高分: ";
// The text every time bonus shows, whatever it adds.
const char* const kTimeIncomeText = "+00:05";

void SetText(const engine::Ref<engine::Text>& label, std::string text) {
    if (engine::Text* t = label.Get())
        t->text = std::move(text);
}

void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (engine::SceneObject* o = object.Get())
        o->SetActive(active);
}

// Minutes and seconds, two digits each: 30 -> "00:30", 66 -> "01:06".
std::string TimerText(int s) {
    std::string text;
    text += std::to_string(s / 600);
    text += std::to_string((s / 60) % 10);
    text += ':';
    text += std::to_string((s % 60) / 10);
    text += std::to_string((s % 60) % 10);
    return text;
}

}  // namespace

void Player::ShowLevelNumbers() {
    // Shown one-based, in 64 bits: the last level a store can hold still reads right.
    SetText(currentLevelLabel, std::to_string(static_cast<int64_t>(level) + 1));
    SetText(nextLevelLabel, std::to_string(static_cast<int64_t>(level) + 2));
}

void Player::ShowScoreOrBonusTimer() {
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
}

void Player::ShowStoredCoins() {
    coins = engine::Prefs::GetInt(StoreKeys::coins, StoreKeys::defaultValue);
    UpdateCoins();
}

void Player::ShowBestScore() {
    SetText(bestLabel, kBestPrefix + std::to_string(engine::Prefs::GetInt(
                                         StoreKeys::best, StoreKeys::defaultValue)));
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

void Player::UpdateTimer() {
    if (engine::Image* gauge = timerFill.Get())
        gauge->fillAmount = std::fmin(std::fmax(timer / kBonusTimerSeconds, 0.0f), 1.0f);
    const int s = static_cast<int>(std::ceil(timer));
    if (s == intTimer)
        return;
    intTimer = s;
    if (engine::Text* text = timerText.Get())
        text->text = TimerText(s);
    HideBestLabel();
}

void Player::SpawnScoreIncome(int value) {
    SpawnIncome(std::to_string(value).insert(0, 1, '+'));
}

void Player::SpawnTimeIncome(float /*value*/) {
    SpawnIncome(kTimeIncomeText);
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
