#pragma once
// The silent backend: makes no sound, keeps a simulated clock and records every call that
// changes the output, so tests observe exactly what would have been played. Files are checked
// as the device backend checks them (a missing or malformed WAV is refused), and a channel
// stays busy for the sound's length times its repeats divided by its rate, measured on the
// simulated clock, which the audio system advances by each frame's unscaled time.
// The record keeps the latest calls only (see kRecordLimit), so a long headless run stays
// within bounded memory. Internal to engine/audio: others see the record as AudioRecording.

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioRecording.h"

#include <string>
#include <vector>

namespace engine {

class RecordingBackend final : public AudioBackend, public AudioRecording {
public:
    // When the record reaches this many calls, its older half is dropped.
    static constexpr size_t kRecordLimit = 1 << 16;

    std::string_view Name() const override { return "recording"; }
    bool Audible() const override { return false; }

    int LoadSound(const std::filesystem::path& file) override;
    void UnloadSound(int sound) override;
    double SoundLength(int sound) const override;

    void SetChannelCount(int count) override;
    int ChannelCount() const override { return static_cast<int>(channels.size()); }
    bool PlayChannel(int channel, int sound, float leftVolume, float rightVolume, int loops,
                     float rate) override;
    void SetChannelVolume(int channel, float leftVolume, float rightVolume) override;
    void StopChannel(int channel) override;
    bool ChannelPlaying(int channel) const override;
    double ChannelPosition(int channel) const override;

    int LoadMusic(const std::filesystem::path& file) override;
    void UnloadMusic(int music) override;
    bool PlayMusic(int music, int loops, float volume) override;
    void SetMusicVolume(float volume) override;
    void StopMusic() override;
    bool MusicPlaying() const override;
    double MusicPosition() const override;

    void Advance(double seconds) override { clock += seconds; }
    void NotePoolLoad(std::string_view name, int soundId) override;
    void NotePoolPlay(int soundId, float leftVolume, float rightVolume, int priority, int loop,
                      float rate, int streamId) override;

    // AudioRecording.
    double Clock() const override { return clock; }
    const std::vector<AudioCall>& Calls() const override { return calls; }
    std::vector<AudioCall> CallsOf(AudioCall::Kind kind) const override;
    void ClearCalls() override { calls.clear(); }
    std::string SoundFile(int sound) const override;
    int ChannelSound(int channel) const override;
    float MusicVolume() const override { return music.volume; }
    int PlayingChannelCount() const override;

private:
    struct Sound {
        std::string file;
        double length = 0;
        bool loaded = false;
    };
    struct Channel {
        int sound = -1;
        double start = 0;
        int loops = 0;
        float rate = 1;
    };
    struct MusicState {
        int track = -1;
        double start = 0;
        int loops = 0;
        float volume = 1;
    };
    // Seconds the channel's sound lasts from its start, or a negative value for "until stopped".
    double ChannelDuration(const Channel& c) const;
    AudioCall& Record(AudioCall::Kind kind);
    bool ValidChannel(int channel) const {
        return channel >= 0 && channel < static_cast<int>(channels.size());
    }

    double clock = 0;
    std::vector<Sound> sounds;
    std::vector<Sound> tracks;
    std::vector<Channel> channels;
    MusicState music;
    std::vector<AudioCall> calls;
};

}  // namespace engine
