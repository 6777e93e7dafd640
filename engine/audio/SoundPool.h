#pragma once
// Short effects decoded once and started by number, for low latency: at most `maxStreams`
// sound at once, each stream on a channel of its own.
//
// Giving way: a new sound takes a free stream if there is one. With every stream busy, the
// oldest of the streams with the lowest priority stops and gives its place, unless the new
// sound's priority is lower than that of every playing stream: then the new sound is dropped.
//
// A pool lives on the current engine's audio system and must not outlive that engine (it is
// usually owned by a manager component).

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class AudioSystem;

class SoundPool {
public:
    static constexpr float kMinRate = 0.5f;
    static constexpr float kMaxRate = 2.0f;

    // A pool of `maxStreams` streams (a value below 1 is logged and taken as 1).
    static std::unique_ptr<SoundPool> Create(int maxStreams);
    ~SoundPool();
    SoundPool(const SoundPool&) = delete;
    SoundPool& operator=(const SoundPool&) = delete;

    // Loads the packaged file `name` (a plain file name in the audio system's asset directory).
    // Returns a sound id >= 1, or -1 with a log line naming the file when it cannot be loaded.
    int Load(std::string_view name);

    // Plays a loaded sound. Volumes 0..1 per side (clamped); rightVolume -1 means "as left".
    // priority: higher wins when streams are short. loop: extra repeats, -1 until stopped.
    // rate: speed factor, kept within [kMinRate, kMaxRate]. Returns a stream id >= 1, or 0 when
    // nothing started (an id that was never loaded, or a sound that does not win a stream).
    int Play(int soundId, float leftVolume, float rightVolume, int priority, int loop, float rate);
    // Stops a stream if it still plays.
    void Stop(int streamId);

    int MaxStreams() const { return static_cast<int>(streams.size()); }
    int PlayingStreams() const;

private:
    SoundPool(AudioSystem& system, int maxStreams);

    struct Stream {
        int id = 0;  // 0: never used
        int priority = 0;
        uint64_t order = 0;  // larger is younger
    };
    int LoadPackaged(std::string_view name);
    int Start(int soundId, float leftVolume, float rightVolume, int priority, int loop, float rate);
    bool Playing(size_t slot) const;
    // The slot a new sound of `priority` plays on, or -1 when it is dropped.
    int ChooseSlot(int priority) const;

    AudioSystem& system;
    int firstChannel;
    std::vector<Stream> streams;
    std::vector<int> sounds;  // backend handle per sound id - 1
    int nextStreamId = 1;
    uint64_t nextOrder = 1;
};

}  // namespace engine
