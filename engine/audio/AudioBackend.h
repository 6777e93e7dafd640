#pragma once
// What the audio system needs of an output: sounds decoded into memory and played on numbered
// channels (one sound per channel at a time), and one streamed music track. Two
// implementations: SDL_mixer on a real device, and the silent recording backend used when no
// device is open (tests, CI, headless runs).
//
// Units: volumes 0..1 per side, rate and pitch as speed factors (1 = as recorded), times in
// seconds. `loops` counts extra repeats: 0 plays once, -1 repeats until stopped.
// Main thread only.

#include <filesystem>
#include <string_view>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual std::string_view Name() const = 0;
    // True when the output reaches a device someone can hear.
    virtual bool Audible() const = 0;

    // A sound handle >= 0, or -1 (logged with the file's name) when it cannot be loaded.
    virtual int LoadSound(const std::filesystem::path& file) = 0;
    virtual void UnloadSound(int sound) = 0;
    virtual double SoundLength(int sound) const = 0;  // seconds at rate 1; 0 for a bad handle

    virtual void SetChannelCount(int count) = 0;  // only grows
    virtual int ChannelCount() const = 0;
    // Stops what `channel` played and starts `sound` there. False when the handle or channel
    // is bad or the output refused.
    virtual bool PlayChannel(int channel, int sound, float leftVolume, float rightVolume, int loops,
                             float rate) = 0;
    virtual void SetChannelVolume(int channel, float leftVolume, float rightVolume) = 0;
    virtual void StopChannel(int channel) = 0;
    virtual bool ChannelPlaying(int channel) const = 0;
    // Seconds into the sound (within the current repeat), or -1 when the channel is idle.
    virtual double ChannelPosition(int channel) const = 0;

    // A music handle >= 0, or -1 (logged) when the file cannot be opened as music.
    virtual int LoadMusic(const std::filesystem::path& file) = 0;
    virtual void UnloadMusic(int music) = 0;
    // Replaces whatever music played. Volume changes later keep the position.
    virtual bool PlayMusic(int music, int loops, float volume) = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual void StopMusic() = 0;
    virtual bool MusicPlaying() const = 0;
    virtual double MusicPosition() const = 0;  // seconds into the track, -1 when none plays

    // Real time passed (unscaled seconds). The recording backend moves its simulated clock; a
    // device backend runs on its own clock and ignores it.
    virtual void Advance(double seconds) = 0;

    // The sound pool's requests exactly as its caller made them (before clamping and giving
    // way), with what the pool answered, for a backend that keeps a record. A device ignores
    // them.
    virtual void NotePoolLoad(std::string_view /*name*/, int /*soundId*/) {}
    virtual void NotePoolPlay(int /*soundId*/, float /*leftVolume*/, float /*rightVolume*/,
                              int /*priority*/, int /*loop*/, float /*rate*/, int /*streamId*/) {}
};

}  // namespace engine
