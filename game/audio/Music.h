#pragma once
// The background music: the audio source on the same object, started once per process by the
// first Music's early set-up and playing on across scene loads. Mute and Unmute change only the
// source's volume, so the track keeps its place while silent. A copy that arrives with a
// reloaded scene never starts its source (its source must not play on enable either).

#include "engine/audio/Audio.h"
#include "engine/core/Core.h"

class Music : public engine::Component {
public:
    // The current music manager: set by the first one's early set-up, never cleared.
    static engine::Ref<Music> instance;

    void EarlySetUp() override;
    void Mute();    // volume 0
    void Unmute();  // volume 1

private:
    engine::AudioSource* Source() const;
};
