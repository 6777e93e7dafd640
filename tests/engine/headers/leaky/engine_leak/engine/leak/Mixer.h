#pragma once
// A public header that leaks SDL_mixer through a macro-free include.

#include <SDL_mixer.h>
#include <vector>
