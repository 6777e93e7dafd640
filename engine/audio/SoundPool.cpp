/*
 * Plays short sounds on a fixed block of channels reserved from the audio system. Load turns a
 * file name into an id that indexes the handle list; Play hands that id to Start, which asks
 * ChooseSlot for a stream and starts the matching channel. Slot i of the stream list stands for
 * channel firstChannel + i throughout, and a slot counts as busy only while the backend says that
 * channel plays.
 */
#include "engine/audio/SoundPool.h"

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

std::unique_ptr<SoundPool> SoundPool::Create(int maxStreams) {
    if (maxStreams < 1) {
        Log::Errorf("SoundPool: {} streams asked for; using 1", maxStreams);
        maxStreams = 1;
    }
    return std::unique_ptr<SoundPool>(new SoundPool(AudioSystem::Current(), maxStreams));
}

SoundPool::SoundPool(AudioSystem& audio, int maxStreams)
    : system(audio),
      firstChannel(audio.ReserveChannels(maxStreams)),
      streams(static_cast<size_t>(maxStreams)) {}

SoundPool::~SoundPool() {
    system.ReleaseChannels(firstChannel, MaxStreams());
    for (int sound : sounds)
        system.Backend().UnloadSound(sound);
}

int SoundPool::Load(std::string_view name) {
    const int id = LoadPackaged(name);
    // Failed loads are noted as well, with id -1.
    system.Backend().NotePoolLoad(name, id);
    return id;
}

int SoundPool::LoadPackaged(std::string_view name) {
    auto file = system.PackagedFile(name);
    if (!file)
        return -1;
    const int sound = system.LoadSound(*file);
    if (sound < 0)
        return -1;
    sounds.push_back(sound);
    // Taken after the push, so the first sound gets 1 and 0 never names a sound.
    return static_cast<int>(sounds.size());
}

bool SoundPool::Playing(size_t slot) const {
    // A sound that ended by itself leaves its id in the slot, so the channel has to be asked too.
    return streams[slot].id != 0 &&
           system.Backend().ChannelPlaying(firstChannel + static_cast<int>(slot));
}

int SoundPool::PlayingStreams() const {
    int n = 0;
    for (size_t i = 0; i < streams.size(); ++i)
        n += Playing(i);
    return n;
}

int SoundPool::ChooseSlot(int priority) const {
    for (size_t i = 0; i < streams.size(); ++i) {
        if (!Playing(i))
            return static_cast<int>(i);
    }
    size_t victim = 0;
    for (size_t i = 1; i < streams.size(); ++i) {
        const Stream& s = streams[i];
        const Stream& v = streams[victim];
        // With priorities 1, 0, 0 and orders 5, 7, 6 the victim moves to slot 1, then to slot 2,
        // the older of the two.
        if (s.priority < v.priority || (s.priority == v.priority && s.order < v.order))
            victim = i;
    }
    return priority < streams[victim].priority ? -1 : static_cast<int>(victim);
}

int SoundPool::Play(int soundId, float leftVolume, float rightVolume, int priority, int loop,
                    float rate) {
    const int stream = Start(soundId, leftVolume, rightVolume, priority, loop, rate);
    system.Backend().NotePoolPlay(soundId, leftVolume, rightVolume, priority, loop, rate, stream);
    return stream;
}

int SoundPool::Start(int soundId, float leftVolume, float rightVolume, int priority, int loop,
                     float rate) {
    if (soundId < 1 || soundId > static_cast<int>(sounds.size()))
        return 0;
    const int slot = ChooseSlot(priority);
    if (slot < 0)
        return 0;
    // Compared before clamping, which would turn -1 into silence on the right.
    if (rightVolume == -1)
        rightVolume = leftVolume;
    const float left = std::clamp(leftVolume, 0.0f, 1.0f);
    const float right = std::clamp(rightVolume, 0.0f, 1.0f);
    const float clampedRate = std::clamp(rate, kMinRate, kMaxRate);
    const int channel = firstChannel + slot;
    if (!system.Backend().PlayChannel(channel, sounds[static_cast<size_t>(soundId - 1)], left,
                                      right, std::max(loop, -1), clampedRate)) {
        // The slot may have held a stream that gave way; clearing it keeps the old id from
        // matching in Stop.
        streams[static_cast<size_t>(slot)] = {};
        return 0;
    }
    streams[static_cast<size_t>(slot)] = {nextStreamId, priority, nextOrder++};
    return nextStreamId++;
}

void SoundPool::Stop(int streamId) {
    if (streamId <= 0)
        return;
    for (size_t i = 0; i < streams.size(); ++i) {
        // An id whose slot has since been taken over matches nothing, so a late Stop cannot cut
        // off the newer sound.
        if (streams[i].id == streamId) {
            if (Playing(i))
                system.Backend().StopChannel(firstChannel + static_cast<int>(i));
            streams[i] = {};
            return;
        }
    }
}

}  // namespace engine
