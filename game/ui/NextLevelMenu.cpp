/*
 * Titles the finished level and leads back to the game scene. SetUp builds one sequence of slide,
 * pause and load callback, so the load waits for both earlier steps. Without a hero nothing is
 * scheduled; without a label an empty interval takes the slide's time.
 */
#include "game/ui/NextLevelMenu.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"
#include "game/data/GameScene.h"
#include "game/hero/Player.h"

#include <fmt/format.h>

namespace {

// The title starts this far above its place (world units: pixels on a canvas) ...
constexpr float kSlideHeight = 300.0f;
// ... and is back in place after this many seconds.
constexpr double kSlideSeconds = 0.8;
// The screen then stays this long before the reload starts.
constexpr double kPauseAfterLevel = 0.5;
constexpr double kPauseAfterIntro = 2.0;
constexpr int kWorldY = 1;

}  // namespace

std::string NextLevelMenu::TitleFor(bool isIntro, int32_t level) {
    if (isIntro)
        return "拯救公主!!";
    // Widened before the addition, so level 2147483647 prints 2147483648 instead of overflowing.
    return fmt::format("关卡 {} 通过", static_cast<int64_t>(level) + 1);
}

void NextLevelMenu::SetUp() {
    const Player* hero = Player::instance.Get();
    if (!hero) {
        engine::Log::Error("NextLevelMenu: the scene has no hero; the level-complete screen stays");
        return;
    }
    const bool intro = hero->isIntro;
    engine::Text* title = finishLabel.Get();
    if (title)
        title->text = TitleFor(intro, hero->level);
    else
        engine::Log::Error("NextLevelMenu: finishLabel is not set; the screen shows no title");

    engine::Sequence& sequence = engine::Tweens::NewSequence();
    if (title) {
        engine::Transform& t = title->GetTransform();
        // From() makes the given height the start and the present one the end: a title at y 500
        // begins at 800 and comes down to 500.
        sequence.Append(
            engine::Tweens::MoveAxis(t, kWorldY, t.Position().y + kSlideHeight, kSlideSeconds)
                .From());
    } else {
        sequence.AppendInterval(kSlideSeconds);
    }
    // Counted from the end of the slide, so loading starts 1.3 s into the sequence, or 2.8 s after
    // the introduction.
    sequence.AppendInterval(intro ? kPauseAfterIntro : kPauseAfterLevel)
        .AppendCallback(
            [] { engine::Engine::Current().scenes.LoadSceneAsync(GameScene::buildIndex); })
        .SetTarget(Owner());
}

void NextLevelMenu::RemapReferences(const engine::CloneMap& map) {
    map.Remap(finishLabel);
}
