#pragma once
// A public header that includes only what may be seen: never reported.

#include "engine/leak/Mixer.h"

#include <glm/glm.hpp>
#include <string>
