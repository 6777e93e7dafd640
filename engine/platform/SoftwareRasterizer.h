#pragma once
// Settings of Mesa's software GL driver (llvmpipe), chosen before it starts.
//
// Its rasteriser threads, from the cores the process may run on. The driver counts those cores itself (its default is one thread per
// core of the affinity mask), but with exactly as many threads as cores the scheduler often
// wakes both threads of a frame on the core that woke them and leaves the other core idle for
// the frame: on two cores one frame in ten took nearly twice as long. One thread more than the
// cores lets the idle core pull work at once.
//
// Its vector width. The driver compiles its shading code with LLVM at the first draw of each
// program and state, and a first start has nothing cached: at 256 bits (its default on AVX)
// that compiling took about 28 ms more of the first frame than at 128 bits, while the frames
// themselves took the same time within a few percent and drew the same pixels.
//
// Only llvmpipe reads these settings; any other driver ignores them.

namespace engine {

class SoftwareRasterizer {
public:
    // The thread count to ask for a process allowed `usableCores` cores; 0 leaves the driver's
    // own choice (one core: the driver rasterises on the drawing thread, no threads to add).
    static int ThreadsFor(int usableCores);
    // Sets LP_NUM_THREADS from the process's CPU affinity unless the user has set it. Call
    // before the first GL context is made; the driver reads it once, when it starts.
    static void ChooseThreads();
    // Sets LP_NATIVE_VECTOR_WIDTH to kVectorBits unless the user has set it; same timing.
    static void ChooseVectorWidth();
    static constexpr int kVectorBits = 128;
    // The cores this process may run on (its affinity mask), at least 1.
    static int UsableCores();
};

}  // namespace engine
