/*
 * Imitates an output device by arithmetic: a play stores its start on the clock, and whether it
 * still sounds is worked out from start, length, loops and rate when somebody asks. No step ends a
 * finished sound; its channel simply stops counting as playing once the clock has moved far
 * enough. Calls that change the output are recorded before their arguments are checked, so refused
 * ones appear in the record too. Sound and track handles are indexes into lists that only grow, so
 * a handle is not reused after an unload.
 */
#include "engine/audio/RecordingBackend.h"

#include "engine/core/Engine.h"

#include "engine/audio/WavInfo.h"
#include "engine/core/Log.h"

#include <cmath>

namespace engine {
namespace {

// Music goes through the same WAV reader as sounds, so a track it cannot parse is refused. `what`
// only words the log line.
std::optional<double> CheckedLength(const std::filesystem::path& file, const char* what) {
    std::string error;
    auto info = WavInfo::Read(file, error);
    if (!info) {
        Log::Errorf("audio: cannot load {} '{}': {}", what, file.string(), error);
        return std::nullopt;
    }
    return info->LengthSeconds();
}

}  // namespace

// The returned reference holds only until the next Record or ClearCalls, as both change the vector
// it points into.
AudioCall& RecordingBackend::Record(AudioCall::Kind kind) {
    if (calls.size() >= kRecordLimit) {
        // Dropping 32768 entries at once keeps the cost of shifting the rest rare; dropping one at
        // a time would shift the whole record on every call.
        calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(kRecordLimit / 2));
    }
    AudioCall& call = calls.emplace_back();
    call.kind = kind;
    call.clock = clock;
    call.frame = Engine::HasCurrent() ? Engine::Current().time.frameCount : 0;
    return call;
}

std::vector<AudioCall> RecordingBackend::CallsOf(AudioCall::Kind kind) const {
    std::vector<AudioCall> out;
    for (const AudioCall& c : calls) {
        if (c.kind == kind)
            out.push_back(c);
    }
    return out;
}

int RecordingBackend::LoadSound(const std::filesystem::path& file) {
    AudioCall& call = Record(AudioCall::Kind::LoadSound);
    call.file = file.string();
    auto length = CheckedLength(file, "sound");
    if (!length)
        return -1;
    sounds.push_back({file.string(), *length, true});
    // Filled in only on success, so a failed load leaves the recorded handle at its default.
    call.handle = static_cast<int>(sounds.size()) - 1;
    return call.handle;
}

void RecordingBackend::UnloadSound(int sound) {
    Record(AudioCall::Kind::UnloadSound).handle = sound;
    if (sound < 0 || sound >= static_cast<int>(sounds.size()))
        return;
    // Channels still on this sound are reset first. An endless one would otherwise go on counting
    // as playing, with a length of 0 to divide by in ChannelPosition.
    for (Channel& c : channels) {
        if (c.sound == sound)
            c = {};
    }
    // The entry and its file name stay, so SoundFile still answers for an unloaded handle.
    sounds[static_cast<size_t>(sound)].loaded = false;
}

double RecordingBackend::SoundLength(int sound) const {
    if (sound < 0 || sound >= static_cast<int>(sounds.size()))
        return 0;
    const Sound& s = sounds[static_cast<size_t>(sound)];
    return s.loaded ? s.length : 0;
}

std::string RecordingBackend::SoundFile(int sound) const {
    if (sound < 0 || sound >= static_cast<int>(sounds.size()))
        return {};
    return sounds[static_cast<size_t>(sound)].file;
}

void RecordingBackend::SetChannelCount(int count) {
    Record(AudioCall::Kind::SetChannelCount).channel = count;
    // Only grows; a smaller count is recorded but leaves the channels as they are.
    if (count > static_cast<int>(channels.size()))
        channels.resize(static_cast<size_t>(count));
}

bool RecordingBackend::PlayChannel(int channel, int sound, float leftVolume, float rightVolume,
                                   int loops, float rate) {
    AudioCall& call = Record(AudioCall::Kind::PlayChannel);
    call.channel = channel;
    call.handle = sound;
    call.left = leftVolume;
    call.right = rightVolume;
    call.loops = loops;
    call.rate = rate;
    // SoundLength is 0 for a bad handle, an unloaded sound and an empty one, so one test refuses
    // all three. The rate must be positive because ChannelDuration divides by it.
    if (!ValidChannel(channel) || SoundLength(sound) <= 0 || rate <= 0)
        return false;
    channels[static_cast<size_t>(channel)] = {sound, clock, loops, rate};
    return true;
}

// Only the record changes; a channel's state holds no volume.
void RecordingBackend::SetChannelVolume(int channel, float leftVolume, float rightVolume) {
    AudioCall& call = Record(AudioCall::Kind::SetChannelVolume);
    call.channel = channel;
    call.left = leftVolume;
    call.right = rightVolume;
}

void RecordingBackend::StopChannel(int channel) {
    Record(AudioCall::Kind::StopChannel).channel = channel;
    if (ValidChannel(channel))
        channels[static_cast<size_t>(channel)] = {};
}

double RecordingBackend::ChannelDuration(const Channel& c) const {
    if (c.loops < 0)
        return -1;
    // `loops` counts repeats after the first pass: a 2 s sound with 1 loop at rate 2 lasts 2 * 2 /
    // 2 = 2 s.
    return SoundLength(c.sound) * (c.loops + 1) / c.rate;
}

bool RecordingBackend::ChannelPlaying(int channel) const {
    if (!ValidChannel(channel))
        return false;
    const Channel& c = channels[static_cast<size_t>(channel)];
    if (c.sound < 0)
        return false;
    const double duration = ChannelDuration(c);
    // The comparison is strict, so the channel is free at the very moment its duration is reached.
    return duration < 0 || clock - c.start < duration;
}

double RecordingBackend::ChannelPosition(int channel) const {
    if (!ChannelPlaying(channel))
        return -1;
    const Channel& c = channels[static_cast<size_t>(channel)];
    // Position is in the sound's own seconds: 3 s into a looping 2 s sound at rate 1.5 gives 4.5
    // mod 2 = 0.5.
    return std::fmod((clock - c.start) * c.rate, SoundLength(c.sound));
}

int RecordingBackend::ChannelSound(int channel) const {
    return ChannelPlaying(channel) ? channels[static_cast<size_t>(channel)].sound : -1;
}

int RecordingBackend::PlayingChannelCount() const {
    int n = 0;
    for (int i = 0; i < ChannelCount(); ++i)
        n += ChannelPlaying(i);
    return n;
}

int RecordingBackend::LoadMusic(const std::filesystem::path& file) {
    AudioCall& call = Record(AudioCall::Kind::LoadMusic);
    call.file = file.string();
    auto length = CheckedLength(file, "music");
    if (!length)
        return -1;
    tracks.push_back({file.string(), *length, true});
    call.handle = static_cast<int>(tracks.size()) - 1;
    return call.handle;
}

void RecordingBackend::UnloadMusic(int track) {
    Record(AudioCall::Kind::UnloadMusic).handle = track;
    if (track < 0 || track >= static_cast<int>(tracks.size()))
        return;
    if (music.track == track)
        music.track = -1;
    tracks[static_cast<size_t>(track)].loaded = false;
}

bool RecordingBackend::PlayMusic(int track, int loops, float volume) {
    AudioCall& call = Record(AudioCall::Kind::PlayMusic);
    call.handle = track;
    call.loops = loops;
    call.volume = volume;
    // A refused play leaves the music that is already running untouched.
    if (track < 0 || track >= static_cast<int>(tracks.size()) ||
        !tracks[static_cast<size_t>(track)].loaded) {
        return false;
    }
    music = {track, clock, loops, volume};
    return true;
}

void RecordingBackend::SetMusicVolume(float volume) {
    Record(AudioCall::Kind::SetMusicVolume).volume = volume;
    music.volume = volume;
}

void RecordingBackend::StopMusic() {
    Record(AudioCall::Kind::StopMusic);
    // Only the track is cleared, so MusicVolume still reports the last volume set.
    music.track = -1;
}

bool RecordingBackend::MusicPlaying() const {
    if (music.track < 0)
        return false;
    // Tested before any length, so an endless track plays until it is stopped or unloaded.
    if (music.loops < 0)
        return true;
    const double length = tracks[static_cast<size_t>(music.track)].length;
    // A 10 s track with 2 loops ends 30 s after its start.
    return clock - music.start < length * (music.loops + 1);
}

double RecordingBackend::MusicPosition() const {
    if (!MusicPlaying())
        return -1;
    const double length = tracks[static_cast<size_t>(music.track)].length;
    // PlayMusic accepts a track of zero length, and fmod by 0 would give NaN.
    return length > 0 ? std::fmod(clock - music.start, length) : 0;
}

// Leaves an entry in the record and touches no channel, as does NotePoolPlay.
void RecordingBackend::NotePoolLoad(std::string_view name, int soundId) {
    AudioCall& call = Record(AudioCall::Kind::PoolLoad);
    call.file = std::string(name);
    call.handle = soundId;
}

void RecordingBackend::NotePoolPlay(int soundId, float leftVolume, float rightVolume, int priority,
                                    int loop, float rate, int streamId) {
    AudioCall& call = Record(AudioCall::Kind::PoolPlay);
    call.handle = soundId;
    call.left = leftVolume;
    call.right = rightVolume;
    call.priority = priority;
    call.loops = loop;
    call.rate = rate;
    call.stream = streamId;
}

}  // namespace engine
