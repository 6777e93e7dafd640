#include "game/scene/HudBuilder.h"

#include "engine/ui/Ui.h"
#include "game/hero/IncomePopup.h"
#include "game/hero/Player.h"
#include "game/prefabs/GameContent.h"
#include "game/scene/UiKit.h"
#include "game/scene/UiSprites.h"
#include "game/tower/CageCue.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

namespace {

using engine::SceneObject;
using engine::TextAnchor;

// Drawn under the screens' canvas.
constexpr int kHudSortingOrder = 0;

const glm::vec4 kWhite{1.0f};
const glm::vec4 kInk{0.16f, 0.18f, 0.26f, 1.0f};
const glm::vec4 kTrack{0.0f, 0.0f, 0.0f, 0.25f};
const glm::vec4 kProgress{1.0f, 0.82f, 0.25f, 1.0f};
const glm::vec4 kCoin{1.0f, 0.8f, 0.1f, 1.0f};
const glm::vec4 kTimer{0.35f, 0.85f, 1.0f, 1.0f};

// Top edge, centre: the anchor of most HUD elements.
const glm::vec2 kTopCentre{0.5f, 1.0f};
const glm::vec2 kTopRight{1.0f, 1.0f};

// A label on an element of its own; like everything on the HUD, it catches no pointer.
engine::Text& TextElement(const char* name, engine::Transform& parent, glm::vec2 anchor,
                          glm::vec2 position, glm::vec2 size, std::string text, int fontSize,
                          glm::vec4 color, TextAnchor alignment = TextAnchor::MiddleCenter) {
    SceneObject& o = UiKit::Element(name, parent, anchor, position, size);
    engine::Text& label = UiKit::Label(o, std::move(text), fontSize, color, alignment);
    label.raycastTarget = false;
    return label;
}

// The HUD's light texts lie over the white column and platforms of every colour: a dark rim
// all round keeps them readable on all of it. The rim grows with the text, about 1/24 of its
// size and never under one UI unit.
const glm::vec4 kRim{0.08f, 0.09f, 0.16f, 0.85f};
engine::Text& Legible(engine::Text& text) {
    text.effect = engine::TextEffect::Outline;
    text.effectColor = kRim;
    const float d = std::max(1.0f, static_cast<float>(text.fontSize) / 24.0f);
    text.effectDistance = {d, -d};
    return text;
}

engine::Image& Picture(const char* name, engine::Transform& parent, glm::vec2 anchor,
                       glm::vec2 position, glm::vec2 size, std::shared_ptr<engine::Sprite> sprite,
                       glm::vec4 color) {
    SceneObject& o = UiKit::Element(name, parent, anchor, position, size);
    auto& image = o.AddComponent<engine::Image>(std::move(sprite), color);
    image.raycastTarget = false;
    return image;
}

}  // namespace

HudBuilder::Hud HudBuilder::Build(Player& player) {
    Hud hud;
    engine::Transform& root = UiKit::Canvas("HudCanvas", kHudSortingOrder).GetTransform();
    const auto disc = UiSprites::Disc();
    const auto rounded = UiSprites::Rounded();

    // Level row: the current level, the progress bar, the next level.
    constexpr float kRowY = -46.0f;
    constexpr float kBadge = 34.0f;
    constexpr float kBadgeX = kProgressWidth * 0.5f + 26.0f;
    engine::Image& current = Picture("currentLevel", root, kTopCentre, {-kBadgeX, kRowY},
                                     {kBadge, kBadge}, disc, kProgress);
    player.currentLevelLabel =
        &TextElement("currentLevelLabel", current.GetTransform(), {0.5f, 0.5f}, {0.0f, 0.0f},
                     {kBadge, kBadge}, "1", 16, kInk);
    engine::Image& next =
        Picture("nextLevel", root, kTopCentre, {kBadgeX, kRowY}, {kBadge, kBadge}, disc, kWhite);
    player.nextLevelLabel = &TextElement("nextLevelLabel", next.GetTransform(), {0.5f, 0.5f},
                                         {0.0f, 0.0f}, {kBadge, kBadge}, "2", 16, kInk);
    engine::Image& track = Picture("progress", root, kTopCentre, {0.0f, kRowY},
                                   {kProgressWidth, 14.0f}, rounded, kTrack);
    // The fill grows from the bar's left end; the tower sets its width, 180 when full.
    engine::Image& fill = Picture("fill", track.GetTransform(), {0.0f, 0.5f}, {0.0f, 0.0f},
                                  {0.0f, 14.0f}, rounded, kProgress);
    fill.GetRectTransform()->SetPivot({0.0f, 0.5f});
    fill.GetRectTransform()->SetAnchoredPosition({0.0f, 0.0f});
    hud.fill = &fill.Owner();
    hud.percentLabel = &Legible(TextElement("percentLabel", root, kTopCentre, {0.0f, kRowY - 22.0f},
                                            {kProgressWidth, 20.0f}, "0% 完成率", 13, kWhite))
                            .Owner();

    // The score of a normal level.
    SceneObject& normalView = UiKit::Panel("normalView", root);
    player.normalView = &normalView;
    player.scoreLabel = &Legible(TextElement("scoreLabel", normalView.GetTransform(), kTopCentre,
                                             {0.0f, -96.0f}, {240.0f, 52.0f}, "0", 44, kWhite));
    player.bestLabel =
        &Legible(TextElement("bestLabel", normalView.GetTransform(), kTopCentre, {0.0f, -142.0f},
                             {240.0f, 24.0f}, "最高分: 0", 16, kWhite));

    // The countdown of a bonus level.
    SceneObject& timerView = UiKit::Panel("timerView", root);
    player.timerView = &timerView;
    player.timerText = &Legible(TextElement("timerText", timerView.GetTransform(), kTopCentre,
                                            {0.0f, -102.0f}, {200.0f, 48.0f}, "00:30", 40, kWhite));
    engine::Image& gauge = Picture("timerGauge", timerView.GetTransform(), kTopCentre,
                                   {0.0f, -134.0f}, {160.0f, 10.0f}, rounded, kTrack);
    engine::Image& timerFill = Picture("timerFill", gauge.GetTransform(), {0.5f, 0.5f},
                                       {0.0f, 0.0f}, {160.0f, 10.0f}, rounded, kTimer);
    timerFill.type = engine::ImageType::Filled;
    timerFill.fillMethod = engine::FillMethod::Horizontal;
    timerFill.fillAmount = 1.0f;
    player.timerFill = &timerFill;
    timerView.SetActive(false);

    // Coins, top right.
    Picture("coin", root, kTopRight, {-22.0f, -22.0f}, {20.0f, 20.0f}, disc, kCoin);
    player.coinsLabel =
        &Legible(TextElement("coinsLabel", root, kTopRight, {-78.0f, -22.0f}, {80.0f, 24.0f}, "0",
                             18, kWhite, TextAnchor::MiddleRight));

    // The popup template: copies rise and fade by themselves.
    engine::Text& income =
        Legible(TextElement("scoreIncomeTemplate", root, kTopCentre, {0.0f, -206.0f},
                            {160.0f, 36.0f}, "+1", 28, kProgress));
    income.Owner().AddComponent<IncomePopup>();
    income.Owner().SetActive(false);
    player.scoreIncomeTemplate = &income;

    // The cage cue's hint, low on the screen under the hero, shown once only the cage is left.
    SceneObject& cageCue =
        UiKit::Element("cageCue", root, {0.5f, 0.0f}, {0.0f, 120.0f}, {320.0f, 40.0f});
    engine::Text& cageHint =
        Legible(TextElement("cageHint", cageCue.GetTransform(), {0.5f, 0.5f}, {0.0f, 0.0f},
                            {320.0f, 40.0f}, "撞开笼子，救出伙伴！", 24, kProgress));
    cageHint.Owner().SetActive(false);
    cageCue.AddComponent<CageCue>().hint = &cageHint.Owner();

    // The speech bubble beside the hero, near the end of the opening camera sequence.
    engine::Image& bubble =
        Picture("bubble", root, {0.5f, 0.5f}, {70.0f, 40.0f}, {64.0f, 44.0f}, rounded, kWhite);
    TextElement("bubbleText", bubble.GetTransform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {64.0f, 44.0f},
                "!!", 24, kInk);
    bubble.Owner().SetActive(false);
    player.bubble = &bubble.Owner();
    return hud;
}
