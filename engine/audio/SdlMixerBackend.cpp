/*
 * Plays sounds and music through SDL_mixer on the system's audio device. OpenSdlMixerBackend
 * brings up SDL's audio subsystem and then the mixer, and passes the format actually obtained to
 * the backend object, whose destructor closes both in reverse order. Handles are indexes; an
 * unloaded entry keeps its slot with a null pointer, so other handles stay valid and a stale one
 * is refused. Other playback rates use resampled copies cached per sound. Mixer channels and music
 * are global to the process, so a second live object would share them.
 */
#include "engine/audio/SdlMixerBackend.h"

#include "engine/core/Log.h"
#include "engine/core/QuietStderr.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace engine {
namespace {

// These are requests; the arithmetic below uses the values Mix_QuerySpec reports, which may
// differ.
constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 512;  // about 12 ms: low latency for the pooled effects

// A copy of a sound resampled for a playback rate; SDL_mixer plays chunks at one speed only.
struct RateCopy {
    // The chunk points into this buffer instead of owning a copy, so the samples must live as long
    // as the chunk.
    std::vector<Sint16> samples;
    Mix_Chunk* chunk = nullptr;
};

// A null chunk marks the sound as unloaded.
struct Sound {
    Mix_Chunk* chunk = nullptr;
    double length = 0;
    // Whole thousandths let nearly equal rates share a copy: 1.25 and 1.2501 both give key 1250.
    std::map<int, RateCopy> rates;  // key: rate in thousandths
};

// What ChannelPosition needs to estimate how far a channel has played; written by each successful
// PlayChannel.
struct ChannelState {
    Uint64 startTicks = 0;
    double length = 0;  // seconds of one pass at the played rate
    float rate = 1;
};

uint8_t ToByte(float v, float scale) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * scale));
}

class SdlMixerBackend final : public AudioBackend {
public:
    SdlMixerBackend(int frequency, Uint16 format, int channels)
        : frequency(frequency), format(format), outChannels(channels) {}

    ~SdlMixerBackend() override {
        // Playback stops first, then chunks and music are freed while the mixer is still open,
        // then the device closes. The last call balances the SDL_InitSubSystem in
        // OpenSdlMixerBackend.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (Sound& s : sounds)
            FreeSound(s);
        for (Mix_Music* m : tracks) {
            if (m)
                Mix_FreeMusic(m);
        }
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    std::string_view Name() const override { return "sdl_mixer"; }
    bool Audible() const override { return true; }

    int LoadSound(const std::filesystem::path& file) override {
        SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
        // The stream is closed here: SDL_mixer 2.6.2 leaks it when asked to close it on a file
        // it does not recognise.
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
        if (rw)
            SDL_RWclose(rw);
        if (!chunk) {
            Log::Errorf("audio: cannot load sound '{}': {}", file.string(), SDL_GetError());
            return -1;
        }
        Sound s;
        s.chunk = chunk;
        // Loading converts the sound to the device's format, so its byte count gives its length:
        // 176400 bytes at 44100 Hz, stereo, 16 bit are 1 s.
        s.length = static_cast<double>(chunk->alen) / BytesPerSecond();
        sounds.push_back(std::move(s));
        return static_cast<int>(sounds.size()) - 1;
    }

    void UnloadSound(int sound) override {
        Sound* s = Find(sound);
        if (!s)
            return;
        for (int ch = 0; ch < ChannelCount(); ++ch) {
            // Mix_GetChunk can still return the last chunk after a channel has finished, hence the
            // Mix_Playing test.
            Mix_Chunk* playing = Mix_Playing(ch) ? Mix_GetChunk(ch) : nullptr;
            // Owns also matches the resampled copies, whose samples FreeSound is about to release.
            if (playing && Owns(*s, playing))
                Mix_HaltChannel(ch);
        }
        FreeSound(*s);
    }

    double SoundLength(int sound) const override {
        const Sound* s = Find(sound);
        return s ? s->length : 0;
    }

    void SetChannelCount(int count) override {
        // Allocating fewer channels would stop those above the new count, so a smaller request is
        // ignored.
        if (count > channelCount) {
            channelCount = Mix_AllocateChannels(count);
            channelStates.resize(static_cast<size_t>(channelCount));
        }
    }
    int ChannelCount() const override { return channelCount; }

    bool PlayChannel(int channel, int sound, float leftVolume, float rightVolume, int loops,
                     float rate) override {
        Sound* s = Find(sound);
        if (!s || channel < 0 || channel >= channelCount || rate <= 0)
            return false;
        Mix_Chunk* chunk = ChunkAtRate(*s, rate);
        // Halting first drops the previous chunk's panning; panning set now belongs to this play.
        Mix_HaltChannel(channel);
        // Levels are set before the start so that the first mixed buffer already has them.
        ApplyVolume(channel, leftVolume, rightVolume);
        // Here `loops` counts repeats, as SDL_mixer does for channels: 0 plays once, -1 forever.
        // No conversion is needed, unlike in PlayMusic.
        if (Mix_PlayChannel(channel, chunk, loops) < 0) {
            Log::Warningf("audio: channel {} refused a sound: {}", channel, Mix_GetError());
            return false;
        }
        // The length comes from the chunk really played: a 2 s sound at rate 2 has a pass of 1 s.
        channelStates[static_cast<size_t>(channel)] = {
            SDL_GetTicks64(), static_cast<double>(chunk->alen) / BytesPerSecond(), rate};
        return true;
    }

    void SetChannelVolume(int channel, float leftVolume, float rightVolume) override {
        if (channel >= 0 && channel < channelCount)
            ApplyVolume(channel, leftVolume, rightVolume);
    }

    void StopChannel(int channel) override {
        if (channel >= 0 && channel < channelCount)
            Mix_HaltChannel(channel);
    }

    bool ChannelPlaying(int channel) const override {
        return channel >= 0 && channel < channelCount && Mix_Playing(channel) != 0;
    }

    double ChannelPosition(int channel) const override {
        if (!ChannelPlaying(channel))
            return -1;
        const ChannelState& c = channelStates[static_cast<size_t>(channel)];
        if (c.length <= 0)
            return 0;
        const double elapsed = static_cast<double>(SDL_GetTicks64() - c.startTicks) / 1000.0;
        // Wall time within the pass is scaled back to the sound's own seconds: with a pass of 1 s
        // at rate 2, 2.25 s after the start gives 0.25 * 2 = 0.5.
        return std::fmod(elapsed, c.length) * c.rate;
    }

    int LoadMusic(const std::filesystem::path& file) override {
        Mix_Music* m = Mix_LoadMUS(file.string().c_str());
        if (!m) {
            Log::Errorf("audio: cannot load music '{}': {}", file.string(), Mix_GetError());
            return -1;
        }
        tracks.push_back(m);
        return static_cast<int>(tracks.size()) - 1;
    }

    void UnloadMusic(int track) override {
        if (track < 0 || track >= static_cast<int>(tracks.size()) || !tracks[track])
            return;
        // The current track is halted and forgotten before it is freed, since MusicPosition hands
        // tracks[currentTrack] to the mixer.
        if (track == currentTrack) {
            Mix_HaltMusic();
            currentTrack = -1;
        }
        Mix_FreeMusic(tracks[track]);
        tracks[track] = nullptr;
    }

    bool PlayMusic(int track, int loops, float volume) override {
        if (track < 0 || track >= static_cast<int>(tracks.size()) || !tracks[track])
            return false;
        Mix_VolumeMusic(ToByte(volume, MIX_MAX_VOLUME));
        // SDL_mixer counts passes, not repeats: -1 is forever, n plays n times.
        if (Mix_PlayMusic(tracks[track], loops < 0 ? -1 : loops + 1) < 0) {
            Log::Warningf("audio: music refused to play: {}", Mix_GetError());
            return false;
        }
        currentTrack = track;
        musicStartTicks = SDL_GetTicks64();
        return true;
    }

    void SetMusicVolume(float volume) override { Mix_VolumeMusic(ToByte(volume, MIX_MAX_VOLUME)); }

    void StopMusic() override {
        Mix_HaltMusic();
        currentTrack = -1;
    }

    // currentTrack stays set when a track ends by itself, so the mixer has to be asked as well.
    bool MusicPlaying() const override { return currentTrack >= 0 && Mix_PlayingMusic() != 0; }

    double MusicPosition() const override {
        if (!MusicPlaying())
            return -1;
        Mix_Music* m = tracks[currentTrack];
        const double position = Mix_GetMusicPosition(m);
        if (position >= 0)
            return position;
        // A decoder without position support: count from the start on our own clock.
        const double elapsed = static_cast<double>(SDL_GetTicks64() - musicStartTicks) / 1000.0;
        const double duration = Mix_MusicDuration(m);
        // Without a known duration the elapsed time cannot be wrapped and keeps growing over
        // repeats.
        return duration > 0 ? std::fmod(elapsed, duration) : elapsed;
    }

    // The device plays in real time, so there is no clock to move.
    void Advance(double) override {}

private:
    double BytesPerSecond() const {
        // For 44100 Hz, 2 channels and 16 bits: 44100 * 2 * 2 = 176400.
        return static_cast<double>(frequency) * outChannels * (SDL_AUDIO_BITSIZE(format) / 8);
    }

    // Gives null for an index out of range and for an unloaded sound, so callers need one test.
    Sound* Find(int sound) {
        if (sound < 0 || sound >= static_cast<int>(sounds.size()))
            return nullptr;
        Sound& s = sounds[static_cast<size_t>(sound)];
        return s.chunk ? &s : nullptr;
    }
    // The cast is sound because the other overload changes nothing.
    const Sound* Find(int sound) const { return const_cast<SdlMixerBackend*>(this)->Find(sound); }

    static bool Owns(const Sound& s, const Mix_Chunk* chunk) {
        if (s.chunk == chunk)
            return true;
        for (const auto& [key, copy] : s.rates) {
            if (copy.chunk == chunk)
                return true;
        }
        return false;
    }

    // Copies' chunks go before clear() destroys the samples they point into. A second call finds
    // no copies and a null chunk and does nothing, so the destructor can pass over unloaded
    // sounds.
    static void FreeSound(Sound& s) {
        for (auto& [key, copy] : s.rates)
            Mix_FreeChunk(copy.chunk);
        s.rates.clear();
        if (s.chunk)
            Mix_FreeChunk(s.chunk);
        s.chunk = nullptr;
    }

    // The chunk for `rate`: the original at rate 1, else a linear-interpolated copy made once.
    Mix_Chunk* ChunkAtRate(Sound& s, float rate) {
        const int key = static_cast<int>(std::lround(rate * 1000.0f));
        // Rates that round to 1.000 need no copy. The loop below reads 16-bit samples, so in any
        // other device format the original chunk is used.
        if (key == 1000 || format != AUDIO_S16SYS)
            return s.chunk;
        auto it = s.rates.find(key);
        if (it != s.rates.end())
            return it->second.chunk;

        const auto* in = reinterpret_cast<const Sint16*>(s.chunk->abuf);
        const size_t inFrames = s.chunk->alen / (sizeof(Sint16) * outChannels);
        const double step = key / 1000.0;
        // Rate 2 halves the frame count and rate 0.5 doubles it, which is what changes the speed
        // and the pitch.
        const size_t outFrames = static_cast<size_t>(inFrames / step);
        RateCopy copy;
        copy.samples.resize(outFrames * outChannels);
        for (size_t f = 0; f < outFrames; ++f) {
            // At rate 1.5, output frame 1 reads position 1.5: frames 1 and 2, mixed half and half.
            const double at = f * step;
            const size_t i0 = static_cast<size_t>(at);
            // The last input frame has no successor, so it is blended with itself instead of
            // reading past the end.
            const size_t i1 = std::min(i0 + 1, inFrames - 1);
            const double t = at - i0;
            for (int c = 0; c < outChannels; ++c) {
                // Samples are interleaved, so frame and channel combine as frame * outChannels +
                // c.
                const double a = in[i0 * outChannels + c];
                const double b = in[i1 * outChannels + c];
                copy.samples[f * outChannels + c] =
                    static_cast<Sint16>(std::lround(a + (b - a) * t));
            }
        }
        copy.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(copy.samples.data()),
                                       static_cast<Uint32>(copy.samples.size() * sizeof(Sint16)));
        // Without a copy the sound still plays, at its original speed.
        if (!copy.chunk)
            return s.chunk;
        // Moving the vector keeps its buffer where it is, so the chunk's pointer into it stays
        // good.
        return s.rates.emplace(key, std::move(copy)).first->second.chunk;
    }

    // The louder side sets the channel volume; panning scales the quieter side down.
    static void ApplyVolume(int channel, float left, float right) {
        // Left 0.8 and right 0.4 give channel volume 102 of 128, with panning 255 on the left and
        // 128 on the right.
        left = std::clamp(left, 0.0f, 1.0f);
        right = std::clamp(right, 0.0f, 1.0f);
        const float loud = std::max(left, right);
        Mix_Volume(channel, ToByte(loud, MIX_MAX_VOLUME));
        // Volume 0 already silences the channel, and the divisions below would be by zero.
        if (loud <= 0)
            return;
        Mix_SetPanning(channel, ToByte(left / loud, 255), ToByte(right / loud, 255));
    }

    int frequency;
    Uint16 format;
    int outChannels;
    int channelCount = 0;
    std::vector<Sound> sounds;
    std::vector<ChannelState> channelStates;
    // Null where a track has been unloaded.
    std::vector<Mix_Music*> tracks;
    int currentTrack = -1;
    Uint64 musicStartTicks = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> OpenSdlMixerBackend() {
    // The drivers SDL tries print their own probing to stderr (ALSA's configuration errors, a
    // sound server's missing session); the outcome is the one line logged below.
    bool subsystem = false, device = false;
    {
        // The braces end the silencing before the log lines below are written.
        QuietStderr quiet;
        subsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        // The mixer is tried only once the subsystem is up.
        device =
            subsystem && Mix_OpenAudio(kFrequency, AUDIO_S16SYS, kChannels, kBufferFrames) == 0;
    }
    if (!subsystem) {
        Log::Warningf("audio: no audio subsystem ({}); sound stays silent", SDL_GetError());
        return nullptr;
    }
    if (!device) {
        Log::Warningf("audio: no audio device ({}); sound stays silent", Mix_GetError());
        // The subsystem did start, so it is shut down again here; no backend object exists to do
        // it later.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    Log::Infof("audio: device open ({} Hz, {} channels)", frequency, channels);
    auto backend = std::make_unique<SdlMixerBackend>(frequency, format, channels);
    // SDL_mixer starts with 8 channels of its own; channels are handed out by the audio system.
    Mix_AllocateChannels(0);
    return backend;
}

}  // namespace engine
