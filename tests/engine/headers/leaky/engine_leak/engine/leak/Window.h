#pragma once
// A public header that leaks SDL and an internal header: the header check must name both.

#include "engine/leak/WindowState.h"

#include <SDL2/SDL.h>
