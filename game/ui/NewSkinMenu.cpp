/*
 * Plays the reveal of one skin on a screen object that stays inactive between showings. Show
 * checks the index, sets the picture, activates the object and starts two independent tweens, one
 * on the glow's scale and one on the icon's position, while FrameUpdate turns the glow. Either
 * image may be missing; its part is then skipped.
 */
#include "game/ui/NewSkinMenu.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "game/audio/SoundManager.h"
#include "game/data/GameConfig.h"
#include "game/prefabs/SkinIcons.h"

engine::Ref<NewSkinMenu> NewSkinMenu::instance;

void NewSkinMenu::EarlySetUp() {
    instance = this;
    Hide();
}

void NewSkinMenu::FrameUpdate() {
    if (engine::Image* g = glow.Get()) {
        g->GetTransform().Rotate(
            glm::vec3(0.0f, 0.0f, glowDegreesPerSecond * engine::Time::DeltaTime()),
            engine::Space::World);
    }
}

void NewSkinMenu::Show(int index) {
    // Without a skin table the count is 0, so every index is refused before anything changes.
    const size_t count = gameConfig ? gameConfig->skins.bigIcon.size() : 0;
    if (index < 0 || static_cast<size_t>(index) >= count) {
        engine::Log::Errorf("NewSkinMenu.Show({}): no such skin (the table has {}); not shown",
                            index, count);
        return;
    }
    engine::Image* picture = icon.Get();
    engine::Image* halo = glow.Get();
    shownIndex = index;
    if (picture)
        picture->sprite = gameConfig->skins.bigIcon[static_cast<size_t>(index)];
    SkinIcons::NeedCurrent();
    Owner().SetActive(true);
    if (halo) {
        engine::Transform& t = halo->GetTransform();
        // A second Show restarts the growth rather than letting two tweens fight.
        engine::Tweens::Kill(t);
        // Zero scale is set at once, so the glow stays invisible through the 0.1 s delay; it is
        // full size at 0.4 s, after the icon has landed at 0.3 s.
        t.SetLocalScale(glm::vec3(0.0f));
        engine::Tweens::Scale(t, glm::vec3(1.0f), glowGrowSeconds).SetDelay(glowDelaySeconds);
    }
    if (picture) {
        auto& rect = picture->Owner().GetTransformAs<engine::RectTransform>();
        // An unfinished drop would keep writing the position and pull the icon away from its new
        // start.
        engine::Tweens::Kill(rect);
        rect.SetAnchoredPosition({0.0f, static_cast<float>(engine::Screen::Height())});
        engine::UiTweens::AnchoredPosition(rect, {0.0f, 0.0f}, dropSeconds)
            .SetEase(engine::Ease::OutBack, dropOvershoot);
    }
    if (SoundManager* sound = SoundManager::instance.Get())
        sound->PlayNewHero();
}

void NewSkinMenu::Hide() {
    Owner().SetActive(false);
}
