#pragma once
// The audio of one engine (a per-engine service): owns the output backend, hands out channels,
// finds packaged sound files, decodes clips once, and once a frame (step 6) brings playing
// sources' levels and stereo pan up to date and lets the backend's clock run.
//
// It starts on the silent recording backend. The application calls OpenDevice() at start-up,
// before anything is loaded, to play through SDL_mixer; tests, CI and headless runs never do.

#include "engine/core/Engine.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioBackend;
class AudioClip;
class AudioListener;
class AudioSource;
class AudioRecording;
class SoundPool;

class AudioSystem final : public EngineService, public EngineSystem {
public:
    // Channels shared by all audio sources; when all are busy the oldest source gives way.
    static constexpr int kSourceChannels = 16;

    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The current engine's audio system (created on first use).
    static AudioSystem& Current();

    // Switches to the SDL_mixer device. False (logged) when no device can be opened, or when
    // sounds were already loaded into the silent backend; the silent backend then stays.
    bool OpenDevice();
    // The output. Its interface (AudioBackend.h) is internal to engine/audio and its
    // white-box tests; everyone else goes through this class.
    AudioBackend& Backend() { return *backend; }
    // What the silent backend recorded, or null when a device is open.
    AudioRecording* Recording();
    // Channels the output has (all pools' and the sources' blocks together).
    int ChannelCount() const;

    // Where packaged sound files live; by default "<directory of the executable>/assets/sfx".
    void SetAssetDirectory(std::filesystem::path directory);
    const std::filesystem::path& AssetDirectory() const { return assetDirectory; }
    static std::filesystem::path DefaultAssetDirectory();
    // The packaged file called `name`, or nullopt (logged) when `name` is not a plain file name
    // (empty, a path, "." or ".."): a name never reaches outside the asset directory.
    std::optional<std::filesystem::path> PackagedFile(std::string_view name) const;

    // A block of `count` consecutive channels for one owner (a sound pool); returns the first.
    int ReserveChannels(int count);
    void ReleaseChannels(int first, int count);

    void LateFrame() override;

    AudioListener* Listener() const;  // the most recently enabled listener, or null

private:
    friend class AudioSource;
    friend class AudioListener;
    friend class SoundPool;

    // Loads through the backend and remembers that the backend now holds sounds.
    int LoadSound(const std::filesystem::path& file);

    // Backend handles of a clip's decoded sound / opened music; -1 when it cannot be loaded
    // (logged once; later plays stay silent).
    int ClipSound(const AudioClip& clip);
    int ClipMusic(const AudioClip& clip);
    // A channel for `source`: a free one, else the one the oldest playing source holds.
    int AcquireSourceChannel(AudioSource& source);
    bool OwnsChannel(const AudioSource& source, int channel) const;
    void ReleaseSourceChannel(const AudioSource& source, int channel);
    // Makes `source` the music stream's owner, stopping the previous owner's playback.
    void ClaimMusic(AudioSource& source);
    bool OwnsMusic(const AudioSource& source) const;
    void ReleaseMusic(const AudioSource& source);
    void TrackActive(AudioSource& source);
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);

    struct SourceChannel {
        Ref<AudioSource> owner;
        uint64_t order = 0;  // when it started, for giving way
    };

    Engine& engine;
    std::unique_ptr<AudioBackend> backend;
    std::filesystem::path assetDirectory;
    std::vector<bool> channelInUse;
    int sourceFirstChannel = -1;
    std::vector<SourceChannel> sourceChannels;
    uint64_t sourceOrder = 0;
    Ref<AudioSource> musicOwner;
    std::vector<Ref<AudioSource>> activeSources;
    std::vector<Ref<AudioListener>> listeners;
    std::map<std::string, int> clipSounds;
    std::map<std::string, int> clipTracks;
    bool loadedAnything = false;
};

}  // namespace engine
