#pragma once
// Which GL ES context, if any, is current. The platform layer marks the context's life
// (Begin after creating and making it current, End before destroying it); GPU objects remember
// the generation they were made in and are released only while that context still lives, so a
// mesh or texture that outlives the window never calls into a dead context, and a new context
// (Android resume) re-uploads everything on first use.

#include <cstdint>

namespace engine {

class GraphicsContext {
public:
    // A new context is current; returns its generation (never 0).
    static uint64_t Begin();
    // The current context is about to be destroyed; everything made in it becomes stale.
    static void End();
    static bool Active() { return generation != 0; }
    // 0 while no context is active.
    static uint64_t Generation() { return generation; }
    // True when an object made in `madeIn` may still be used and must be released by GL calls.
    static bool Owns(uint64_t madeIn) { return madeIn != 0 && madeIn == generation; }

private:
    static inline uint64_t generation = 0;
    static inline uint64_t lastGeneration = 0;
};

}  // namespace engine
