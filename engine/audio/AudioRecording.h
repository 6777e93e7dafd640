#pragma once
// What the silent output recorded while no audio device is open (tests, CI, headless runs):
// every call that changed the output, in order, with the simulated clock and the state the
// calls left behind. AudioSystem::Recording() hands it out; the output itself stays behind the
// audio system. The record keeps the latest calls only, so a long headless run stays within
// bounded memory.

#include "engine/audio/AudioCall.h"

#include <string>
#include <vector>

namespace engine {

class AudioRecording {
public:
    virtual ~AudioRecording() = default;

    // Seconds on the simulated clock, which runs by each frame's unscaled time.
    virtual double Clock() const = 0;
    virtual const std::vector<AudioCall>& Calls() const = 0;
    virtual std::vector<AudioCall> CallsOf(AudioCall::Kind kind) const = 0;
    virtual void ClearCalls() = 0;
    // The file a sound handle was loaded from (empty for a bad handle).
    virtual std::string SoundFile(int sound) const = 0;
    // The sound on a busy channel, or -1.
    virtual int ChannelSound(int channel) const = 0;
    virtual float MusicVolume() const = 0;
    virtual int PlayingChannelCount() const = 0;
};

}  // namespace engine
