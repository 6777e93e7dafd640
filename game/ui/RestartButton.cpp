/*
 * Loads the game scene by name on a restart, then logs it.
 */
#include "game/ui/RestartButton.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/data/GameScene.h"

void RestartButton::Restart() {
    engine::Engine::Current().scenes.LoadScene(GameScene::name);
    engine::Log::Info("FailAgain-------------");
}
