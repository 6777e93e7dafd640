/*
 * Turns a source's settings and its place relative to the listener into left and right levels, and
 * drives one output channel or the single music track with them. Play claims an output and
 * remembers the levels sent, UpdateOutput resends them after a real change, and Stop gives the
 * output back. The channel and playingMusic fields hold only this source's own belief, so
 * IsPlaying also asks the audio system who owns the output.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Level changes smaller than this are not worth a call to the output.
constexpr float kLevelEpsilon = 1e-4f;
}  // namespace

// The playback fields keep their defaults, so stopping or destroying the copy cannot release the
// original's channel.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      volume(other.volume),
      pitch(other.pitch),
      loop(other.loop),
      playOnEnable(other.playOnEnable),
      spatial(other.spatial),
      music(other.music),
      minDistance(other.minDistance),
      maxDistance(other.maxDistance) {}

AudioSource::Levels AudioSource::ComputeLevels() const {
    const float level = std::clamp(volume, 0.0f, 1.0f);
    const AudioListener* listener = spatial ? AudioSystem::Current().Listener() : nullptr;
    if (!listener)
        return {level, level};

    const Transform& ears = listener->GetTransform();
    // The inverse rotation brings the offset into the listener's frame, where x points to its
    // right.
    const glm::vec3 relative =
        glm::inverse(ears.Rotation()) * (GetTransform().Position() - ears.Position());
    const float distance = glm::length(relative);
    float attenuation = 1;
    if (distance > minDistance) {
        // With distances 1 and 50, a source 25.5 away gets 1 - 24.5 / 49 = 0.5. When maxDistance
        // is not above minDistance the division would break down, so the level drops straight to
        // 0.
        attenuation =
            maxDistance > minDistance
                ? std::clamp(1 - (distance - minDistance) / (maxDistance - minDistance), 0.0f, 1.0f)
                : 0.0f;
    }
    const float heard = level * attenuation;
    if (music)
        return {heard, heard};
    const float pan = distance > 1e-4f ? std::clamp(relative.x / distance, -1.0f, 1.0f) : 0.0f;
    // Pan 0.5 with heard 1 gives left 0.7 and right 1.
    return {heard * (1 - kPanDepth * std::max(pan, 0.0f)),
            heard * (1 - kPanDepth * std::max(-pan, 0.0f))};
}

void AudioSource::Play() {
    if (!clip) {
        Log::Warningf("AudioSource on '{}': no clip to play", Owner().name);
        return;
    }
    if (!Enabled() || !Owner().ActiveInHierarchy() || IsBeingDestroyed()) {
        Log::Warningf("AudioSource on '{}': cannot play while inactive or disabled", Owner().name);
        return;
    }
    AudioSystem& system = AudioSystem::Current();
    // Releases what an earlier Play still holds before its channel number is overwritten below.
    Stop();
    const Levels levels = ComputeLevels();
    const int loops = loop ? -1 : 0;
    if (music) {
        const int track = system.ClipMusic(*clip);
        if (track < 0)
            return;
        system.ClaimMusic(*this);
        // Music levels are equal on both sides, so the left one serves as the volume.
        if (!system.Backend().PlayMusic(track, loops, levels.left)) {
            system.ReleaseMusic(*this);
            return;
        }
        playingMusic = true;
    } else {
        const int sound = system.ClipSound(*clip);
        if (sound < 0)
            return;
        channel = system.AcquireSourceChannel(*this);
        const float rate = std::clamp(pitch, kMinPitch, kMaxPitch);
        // A refused start hands the channel back and resets it to -1; otherwise Stop would later
        // release it again.
        if (!system.Backend().PlayChannel(channel, sound, levels.left, levels.right, loops, rate)) {
            system.ReleaseSourceChannel(*this, channel);
            channel = -1;
            return;
        }
    }
    sentLeft = levels.left;
    sentRight = levels.right;
    system.TrackActive(*this);
}

void AudioSource::Stop() {
    if (channel < 0 && !playingMusic)
        return;
    AudioSystem* system = Engine::Current().FindService<AudioSystem>();
    if (system) {
        if (playingMusic)
            system->ReleaseMusic(*this);
        if (channel >= 0)
            system->ReleaseSourceChannel(*this, channel);
    }
    channel = -1;
    playingMusic = false;
}

bool AudioSource::IsPlaying() const {
    if (channel < 0 && !playingMusic)
        return false;
    AudioSystem* system = Engine::Current().FindService<AudioSystem>();
    if (!system)
        return false;
    if (playingMusic)
        return system->OwnsMusic(*this) && system->Backend().MusicPlaying();
    return system->OwnsChannel(*this, channel) && system->Backend().ChannelPlaying(channel);
}

double AudioSource::Time() const {
    if (!IsPlaying())
        return -1;
    // IsPlaying has just found the service, so this lookup needs no null check.
    AudioBackend& backend = Engine::Current().FindService<AudioSystem>()->Backend();
    return playingMusic ? backend.MusicPosition() : backend.ChannelPosition(channel);
}

void AudioSource::UpdateOutput() {
    const Levels levels = ComputeLevels();
    // The comparison is with the last levels sent, not last frame's, so a slow fade gets through
    // once its small steps add up.
    if (std::abs(levels.left - sentLeft) < kLevelEpsilon &&
        std::abs(levels.right - sentRight) < kLevelEpsilon) {
        return;
    }
    AudioBackend& backend = AudioSystem::Current().Backend();
    if (playingMusic) {
        backend.SetMusicVolume(levels.left);
    } else {
        backend.SetChannelVolume(channel, levels.left, levels.right);
    }
    sentLeft = levels.left;
    sentRight = levels.right;
}

void AudioSource::OnEnable() {
    if (playOnEnable && clip)
        Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace engine
