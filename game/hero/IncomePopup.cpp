#include "game/hero/IncomePopup.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"

#include <algorithm>
#include <cmath>

namespace {

// How fast a pushed popup slides to its new place: the gap closes by this share per second
// (exponentially), so a push reads as a quick slide rather than a jump.
constexpr float kSlideRate = 30.0f;
// A popup pushed out of the shown places fades in this many seconds.
constexpr double kPushedOutFade = 0.12;

}  // namespace

void IncomePopup::OnEnable() {
    auto* rect = dynamic_cast<engine::RectTransform*>(&GetTransform());
    if (!rect)
        return;
    // The older popups under the same parent make room for this one.
    if (engine::Transform* parent = GetTransform().Parent()) {
        for (engine::Transform* child : parent->Children()) {
            IncomePopup* other = child->Owner().GetComponent<IncomePopup>();
            if (other && other != this && other->showing)
                other->PushUp();
        }
    }
    start = rect->AnchoredPosition();
    age = 0.0f;
    lift = 0.0f;
    place = 0;
    showing = true;
    if (auto* graphic = Owner().GetComponent<engine::Graphic>())
        engine::UiTweens::Fade(*graphic, 0.0f, seconds).SetEase(engine::Ease::InQuad);
}

void IncomePopup::OnDisable() {
    showing = false;
}

void IncomePopup::PushUp() {
    ++place;
    if (place != visibleStack)
        return;
    if (auto* graphic = Owner().GetComponent<engine::Graphic>()) {
        engine::Tweens::Kill(*graphic);
        engine::UiTweens::Fade(*graphic, 0.0f, kPushedOutFade);
    }
}

void IncomePopup::FrameUpdate() {
    auto* rect = dynamic_cast<engine::RectTransform*>(&GetTransform());
    if (!rect || !showing)
        return;
    const float dt = engine::Time::DeltaTime();
    age += dt;
    const float progress = seconds > 0.0f ? std::min(1.0f, age / seconds) : 1.0f;
    const float target = static_cast<float>(place) * stackStep;
    lift = target + (lift - target) * std::exp(-kSlideRate * dt);
    rect->SetAnchoredPosition(
        start + glm::vec2(0.0f, rise * engine::Evaluate(engine::Ease::OutCubic, progress) + lift));
}
