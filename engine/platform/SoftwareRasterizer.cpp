/*
 * Hands settings to the GL driver through the process environment, writing a variable only when it
 * is absent. The thread count goes from the affinity mask through ThreadsFor; the vector width is
 * a constant.
 */
#include "engine/platform/SoftwareRasterizer.h"

#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace engine {

namespace {
constexpr const char* kThreadsVariable = "LP_NUM_THREADS";
constexpr const char* kVectorWidthVariable = "LP_NATIVE_VECTOR_WIDTH";
}  // namespace

int SoftwareRasterizer::ThreadsFor(int usableCores) {
    if (usableCores < 2)
        return 0;
    // Two cores give 3 threads, eight give 9.
    return usableCores + 1;
}

int SoftwareRasterizer::UsableCores() {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    // Pid 0 asks about the calling thread; a failed call falls through to the online count.
    if (sched_getaffinity(0, sizeof(mask), &mask) == 0) {
        const int count = CPU_COUNT(&mask);
        if (count > 0)
            return count;
    }
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf returns -1 on error, which becomes one core.
    return online > 0 ? static_cast<int>(online) : 1;
}

void SoftwareRasterizer::ChooseThreads() {
    // A variable set to an empty string also counts as set.
    if (std::getenv(kThreadsVariable))
        return;  // the user's choice stands
    const int threads = ThreadsFor(UsableCores());
    if (threads == 0)
        return;
    setenv(kThreadsVariable, std::to_string(threads).c_str(), 0);
}

void SoftwareRasterizer::ChooseVectorWidth() {
    // setenv without overwriting keeps the user's choice.
    setenv(kVectorWidthVariable, std::to_string(kVectorBits).c_str(), 0);
}

}  // namespace engine
