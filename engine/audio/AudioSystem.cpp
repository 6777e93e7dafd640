/*
 * Keeps the books between audio sources and the backend in use: which channels are taken, which
 * source holds each shared channel, who holds the music stream and which handle a clip's file was
 * given. A source acquires a channel or claims the music and is tracked as active; LateFrame then
 * refreshes it until it stops playing. Sources and listeners are held by Ref and tested for null,
 * so entries gone null are reused or skipped. Handles belong to the backend that issued them, so
 * the backend is swapped only before the first load.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RecordingBackend.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

AudioSystem::AudioSystem(Engine& e)
    : engine(e),
      backend(std::make_unique<RecordingBackend>()),
      assetDirectory(DefaultAssetDirectory()) {
    engine.AddSystem(this);
}

AudioSystem::~AudioSystem() {
    engine.RemoveSystem(this);
    // Sources and pools died with the scene objects; the backend frees what it still holds.
}

AudioSystem& AudioSystem::Current() {
    return Engine::Current().Service<AudioSystem>();
}

// A repeated call returns true at once, since Recording() is null as soon as a device is in place.
bool AudioSystem::OpenDevice() {
    if (Recording() == nullptr)
        return true;
    if (loadedAnything) {
        Log::Error("audio: OpenDevice after sounds were loaded; staying silent");
        return false;
    }
    std::unique_ptr<AudioBackend> device = OpenSdlMixerBackend();
    if (!device)
        return false;
    // Channels may have been reserved while still silent; the new backend starts with none and has
    // to reach the same count.
    device->SetChannelCount(static_cast<int>(channelInUse.size()));
    backend = std::move(device);
    return true;
}

AudioRecording* AudioSystem::Recording() {
    return dynamic_cast<RecordingBackend*>(backend.get());
}

int AudioSystem::ChannelCount() const {
    return backend->ChannelCount();
}

void AudioSystem::SetAssetDirectory(std::filesystem::path directory) {
    assetDirectory = std::move(directory);
}

std::filesystem::path AudioSystem::DefaultAssetDirectory() {
    std::error_code ec;
    // On Linux this link names the running executable; if it cannot be read, the working directory
    // becomes the base.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::filesystem::path base = ec ? std::filesystem::current_path(ec) : exe.parent_path();
    return base / "assets" / "sfx";
}

std::optional<std::filesystem::path> AudioSystem::PackagedFile(std::string_view name) const {
    // The explicit length 3 keeps the NUL character in the searched set; a bare literal would end
    // before it.
    const bool plain = !name.empty() && name != "." && name != ".." &&
                       name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
    if (!plain) {
        Log::Errorf("audio: '{}' is not a plain sound file name; refused", name);
        return std::nullopt;
    }
    return assetDirectory / std::filesystem::path(std::string(name));
}

int AudioSystem::LoadSound(const std::filesystem::path& file) {
    // Set before the outcome is known, so even a failed load rules out a later switch of backend.
    loadedAnything = true;
    return backend->LoadSound(file);
}

// First fit. With channels used, free, free, used, free, a count of 2 returns 1; a count of 3 fits
// nowhere, so the free tail at 4 is extended to 7 channels and 4 is returned. A count of zero or
// less gives -1.
int AudioSystem::ReserveChannels(int count) {
    if (count <= 0)
        return -1;
    const int total = static_cast<int>(channelInUse.size());
    int first = 0;
    for (int run = 0; first + run < total;) {
        if (channelInUse[static_cast<size_t>(first + run)]) {
            first += run + 1;
            run = 0;
        } else if (++run == count) {
            break;
        }
    }
    if (first + count > total)
        channelInUse.resize(static_cast<size_t>(first + count), false);
    std::fill_n(channelInUse.begin() + first, count, true);
    backend->SetChannelCount(static_cast<int>(channelInUse.size()));
    return first;
}

// Handing back a refused reservation (-1 with its count of zero or less) runs no iteration.
void AudioSystem::ReleaseChannels(int first, int count) {
    for (int c = first; c < first + count && c < static_cast<int>(channelInUse.size()); ++c) {
        backend->StopChannel(c);
        channelInUse[static_cast<size_t>(c)] = false;
    }
}

void AudioSystem::LateFrame() {
    size_t kept = 0;
    // Compacts in place: survivors slide down over dropped entries and keep their order.
    for (size_t i = 0; i < activeSources.size(); ++i) {
        AudioSource* source = activeSources[i].Get();
        if (!source || !source->IsPlaying())
            continue;
        source->UpdateOutput();
        activeSources[kept++] = activeSources[i];
    }
    activeSources.resize(kept);
    backend->Advance(engine.time.unscaledDeltaTime);
}

int AudioSystem::ClipSound(const AudioClip& clip) {
    const std::string key = clip.File().string();
    auto it = clipSounds.find(key);
    if (it != clipSounds.end())
        return it->second;
    const int sound = LoadSound(clip.File());
    // The -1 of a failed load is stored too, so the file is not tried again.
    clipSounds.emplace(key, sound);
    return sound;
}

// Sounds and tracks are numbered separately, hence a map of their own for tracks.
int AudioSystem::ClipMusic(const AudioClip& clip) {
    const std::string key = clip.File().string();
    auto it = clipTracks.find(key);
    if (it != clipTracks.end())
        return it->second;
    loadedAnything = true;
    const int track = backend->LoadMusic(clip.File());
    clipTracks.emplace(key, track);
    return track;
}

// A slot counts as free until its channel plays, so the caller must start its sound before the
// next acquire, or two sources get the same channel.
int AudioSystem::AcquireSourceChannel(AudioSource& source) {
    if (sourceFirstChannel < 0) {
        sourceFirstChannel = ReserveChannels(kSourceChannels);
        sourceChannels.resize(kSourceChannels);
    }
    size_t pick = sourceChannels.size();
    for (size_t i = 0; i < sourceChannels.size(); ++i) {
        const int channel = sourceFirstChannel + static_cast<int>(i);
        if (!sourceChannels[i].owner || !backend->ChannelPlaying(channel)) {
            pick = i;
            break;
        }
    }
    // All slots are busy: the lowest order started longest ago, so orders 7, 4, 9 give up slot 1.
    if (pick == sourceChannels.size()) {
        pick = 0;
        for (size_t i = 1; i < sourceChannels.size(); ++i) {
            if (sourceChannels[i].order < sourceChannels[pick].order)
                pick = i;
        }
        backend->StopChannel(sourceFirstChannel + static_cast<int>(pick));
    }
    sourceChannels[pick] = {Ref<AudioSource>(&source), ++sourceOrder};
    return sourceFirstChannel + static_cast<int>(pick);
}

// A slot can pass to another source, so a remembered channel number proves nothing by itself. With
// the block at 8, channel 10 is slot 2 and channel 7 is refused.
bool AudioSystem::OwnsChannel(const AudioSource& source, int channel) const {
    const int i = channel - sourceFirstChannel;
    return sourceFirstChannel >= 0 && i >= 0 && i < static_cast<int>(sourceChannels.size()) &&
           sourceChannels[static_cast<size_t>(i)].owner == &source;
}

void AudioSystem::ReleaseSourceChannel(const AudioSource& source, int channel) {
    if (!OwnsChannel(source, channel))
        return;
    backend->StopChannel(channel);
    sourceChannels[static_cast<size_t>(channel - sourceFirstChannel)].owner.Reset();
}

void AudioSystem::ClaimMusic(AudioSource& source) {
    // A source that claims again keeps its own stream running.
    if (AudioSource* previous = musicOwner.Get(); previous && previous != &source) {
        backend->StopMusic();
    }
    musicOwner = Ref<AudioSource>(&source);
}

bool AudioSystem::OwnsMusic(const AudioSource& source) const {
    return musicOwner == &source;
}

void AudioSystem::ReleaseMusic(const AudioSource& source) {
    if (!OwnsMusic(source))
        return;
    backend->StopMusic();
    musicOwner.Reset();
}

void AudioSystem::TrackActive(AudioSource& source) {
    // A duplicate entry would update the source twice a frame.
    for (const Ref<AudioSource>& r : activeSources) {
        if (r == &source)
            return;
    }
    activeSources.emplace_back(&source);
}

void AudioSystem::AddListener(AudioListener& listener) {
    // Removing first moves a listener that is already known to the back, where Listener() looks
    // first.
    RemoveListener(listener);
    listeners.emplace_back(&listener);
}

void AudioSystem::RemoveListener(AudioListener& listener) {
    std::erase_if(listeners, [&](const Ref<AudioListener>& r) { return !r || r == &listener; });
}

AudioListener* AudioSystem::Listener() const {
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
        if (AudioListener* l = it->Get())
            return l;
    }
    return nullptr;
}

}  // namespace engine
