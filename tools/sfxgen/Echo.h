#pragma once

#include "tools/sfxgen/AudioBuffer.h"
#include "tools/sfxgen/Recipe.h"

namespace sfxgen {

// Seconds after the dry sound ends until the echoes have fallen below -60 dB.
double EchoTailSeconds(const EchoSettings& echo);

// Adds the echoes of `buffer` to itself. With `loop`, the buffer is one period of a loop:
// echoes of the end continue at the start, as they would when the loop plays on. A loop must
// be longer than the delay.
void ApplyEcho(AudioBuffer& buffer, const EchoSettings& echo, bool loop);

}  // namespace sfxgen
