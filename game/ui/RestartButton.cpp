#include "game/ui/RestartButton.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/scene/SampleScene.h"

void RestartButton::Restart() {
    engine::Engine::Current().scenes.LoadScene(SampleScene::name);
    engine::Log::Info("FailAgain-------------");
}
