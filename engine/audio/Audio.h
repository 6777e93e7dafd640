#pragma once
// The engine audio's public surface. The outputs (SDL_mixer, the silent recorder) stay behind
// AudioSystem; what the silent one recorded is an AudioRecording.

#include "engine/audio/AudioCall.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioRecording.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundPool.h"
