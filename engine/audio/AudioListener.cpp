/*
 * Keeps the listener registered with the audio system while enabled; OnDisable tolerates that
 * system already being gone.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace engine {

void AudioListener::OnEnable() {
    AudioSystem::Current().AddListener(*this);
}

void AudioListener::OnDisable() {
    if (auto* system = Engine::Current().FindService<AudioSystem>())
        system->RemoveListener(*this);
}

}  // namespace engine
