/*
 * Numbers each context from a counter that End leaves alone, so generations do not repeat.
 */
#include "engine/render/GraphicsContext.h"

#include <cassert>

namespace engine {

uint64_t GraphicsContext::Begin() {
    assert(generation == 0 && "one GL context at a time");
    generation = ++lastGeneration;
    return generation;
}

void GraphicsContext::End() {
    generation = 0;
}

}  // namespace engine
