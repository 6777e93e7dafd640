/*
 * Keeps one music object playing across scenes: the first to reach EarlySetUp claims the static
 * reference and starts its source.
 */
#include "game/audio/Music.h"

engine::Ref<Music> Music::instance;

void Music::EarlySetUp() {
    if (instance)
        return;  // a copy from a reloaded scene: neither registers nor starts
    instance = this;
    Owner().MarkSurviveSceneLoads();
    if (engine::AudioSource* source = Source()) {
        source->Play();
    } else {
        engine::Log::Errorf("Music on '{}': no audio source to play", Owner().name);
    }
}

void Music::Mute() {
    if (engine::AudioSource* source = Source())
        source->volume = 0;
}

void Music::Unmute() {
    // Sets full volume, not the level that was in force before Mute.
    if (engine::AudioSource* source = Source())
        source->volume = 1;
}

engine::AudioSource* Music::Source() const {
    return Owner().GetComponent<engine::AudioSource>();
}
