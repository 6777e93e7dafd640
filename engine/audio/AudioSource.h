#pragma once
// Plays a clip from its scene object. A spatial source is heard relative to the listener:
//   distance d from the listener: level 1 up to `minDistance`, falling linearly to 0 at
//   `maxDistance` (world units);
//   direction: pan = x / d in the listener's frame (-1 hard left, +1 hard right); the far ear
//   keeps 1 - kPanDepth * |pan| of the level, the near ear all of it.
// A music source plays through the one streamed music track instead of a channel: it follows
// the distance rule but is not panned, and a volume change (even to 0 and back) keeps its
// position. Volume, position and listener changes reach the output once a frame (step 6);
// pitch and loop apply when playback starts. Playback stops when the source is disabled or
// destroyed.

#include "engine/core/Component.h"

#include <memory>

namespace engine {

class AudioClip;

class AudioSource : public Component {
public:
    static constexpr float kPanDepth = 0.6f;
    static constexpr float kMinPitch = 0.25f;
    static constexpr float kMaxPitch = 4.0f;

    AudioSource() = default;
    // A copy has the settings, not the playback.
    AudioSource(const AudioSource& other);

    std::shared_ptr<const AudioClip> clip;  // may be null: Play() then does nothing
    float volume = 1;                       // 0..1
    float pitch = 1;                        // speed factor, kept within [kMinPitch, kMaxPitch]
    bool loop = false;
    bool playOnEnable = false;  // start whenever the source becomes active and enabled
    bool spatial = true;
    bool music = false;
    float minDistance = 1;   // world units
    float maxDistance = 50;  // world units

    // Starts the clip from its beginning (restarting if it plays). Needs an active, enabled
    // source and a clip; otherwise logs a warning naming the object and does nothing.
    void Play();
    void Stop();
    bool IsPlaying() const;
    // Seconds into the clip, or -1 when not playing.
    double Time() const;

    // The left and right levels the output was last given (volume, distance and pan applied).
    float OutputLeft() const { return sentLeft; }
    float OutputRight() const { return sentRight; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    struct Levels {
        float left;
        float right;
    };
    Levels ComputeLevels() const;
    // Sends the current levels when they differ from what the output has.
    void UpdateOutput();

    int channel = -1;
    bool playingMusic = false;
    float sentLeft = 0;
    float sentRight = 0;
};

}  // namespace engine
