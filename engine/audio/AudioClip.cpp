/*
 * Builds a clip from what the WAV reader reports, without keeping samples; a failed read is logged
 * and gives null.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/WavInfo.h"
#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& file) {
    std::string error;
    auto info = WavInfo::Read(file, error);
    if (!info) {
        Log::Errorf("audio: cannot load clip '{}': {}", file.string(), error);
        return nullptr;
    }
    // The constructor is private, which std::make_shared could not reach, hence the plain new.
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name = file.stem().string();
    clip->file = file;
    clip->lengthSeconds = info->LengthSeconds();
    clip->channels = info->channels;
    clip->sampleRate = info->sampleRate;
    return clip;
}

}  // namespace engine
