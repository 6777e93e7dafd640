#pragma once
// The device backend on SDL_mixer. Internal to engine/audio; SDL stays in the .cpp.

#include "engine/audio/AudioBackend.h"

#include <memory>

namespace engine {

// Opens the default audio device (44.1 kHz, 16-bit stereo). Null, with a log line giving
// SDL's reason, when no device can be opened. Only one may be open at a time.
std::unique_ptr<AudioBackend> OpenSdlMixerBackend();

}  // namespace engine
