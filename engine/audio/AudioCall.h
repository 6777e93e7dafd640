#pragma once
// One call that changed the audio output, as the silent backend records it (see
// AudioRecording). A plain value: tests and the state dump copy and compare them freely.

#include <cstdint>
#include <string>

namespace engine {

struct AudioCall {
    enum class Kind {
        LoadSound,
        UnloadSound,
        SetChannelCount,
        PlayChannel,
        SetChannelVolume,
        StopChannel,
        LoadMusic,
        UnloadMusic,
        PlayMusic,
        SetMusicVolume,
        StopMusic,
        PoolLoad,  // file: the name asked for; handle: the pool's sound id (or -1)
        PoolPlay,  // handle: the pool's sound id; stream: the stream id answered (0: none)
    };
    Kind kind;
    double clock = 0;    // simulated seconds when the call was made
    uint64_t frame = 0;  // the engine's frame counter when the call was made
    std::string file;    // loads: the file as given
    int handle = -1;     // sound or music handle: the result of a load, the argument otherwise
    int channel = -1;    // channel calls; SetChannelCount: the count
    float left = 0;      // PlayChannel, SetChannelVolume
    float right = 0;
    int loops = 0;     // PlayChannel, PlayMusic
    float rate = 1;    // PlayChannel
    float volume = 0;  // PlayMusic, SetMusicVolume
    int priority = 0;  // PoolPlay
    int stream = 0;    // PoolPlay
};

}  // namespace engine
