#include "game/hero/IncomePopup.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"

void IncomePopup::OnEnable() {
    auto* rect = dynamic_cast<engine::RectTransform*>(&GetTransform());
    if (rect)
        engine::UiTweens::AnchoredPosition(*rect, rect->AnchoredPosition() + glm::vec2(0.0f, rise),
                                           seconds)
            .SetEase(engine::Ease::OutCubic);
    if (auto* graphic = Owner().GetComponent<engine::Graphic>())
        engine::UiTweens::Fade(*graphic, 0.0f, seconds).SetEase(engine::Ease::InQuad);
}
