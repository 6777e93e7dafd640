#pragma once
// How many rasteriser threads Mesa's software GL driver (llvmpipe) starts, chosen from the cores
// the process may run on. The driver counts those cores itself (its default is one thread per
// core of the affinity mask), but with exactly as many threads as cores the scheduler often
// wakes both threads of a frame on the core that woke them and leaves the other core idle for
// the frame: on two cores one frame in ten took nearly twice as long. One thread more than the
// cores lets the idle core pull work at once. Only llvmpipe reads the setting; any other
// driver ignores it.

namespace engine {

class SoftwareRasterizer {
public:
    // The thread count to ask for a process allowed `usableCores` cores; 0 leaves the driver's
    // own choice (one core: the driver rasterises on the drawing thread, no threads to add).
    static int ThreadsFor(int usableCores);
    // Sets LP_NUM_THREADS from the process's CPU affinity unless the user has set it. Call
    // before the first GL context is made; the driver reads it once, when it starts.
    static void ChooseThreads();
    // The cores this process may run on (its affinity mask), at least 1.
    static int UsableCores();
};

}  // namespace engine
