// Leak checking in a process that loads the Mesa GL driver. The driver keeps allocations for
// the life of the process and is normally unloaded before the leak report, which leaves its
// frames nameless. Under the address sanitizer the driver's libraries are pinned in memory
// (never unloaded), so its leaks carry its library names and are suppressed by them; leaks in
// the engine's own code are still reported.

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

namespace {
struct PinGlDriver {
    PinGlDriver() {
        const char* libraries[] = {"libEGL_mesa.so.0", "libglapi.so.0", "libgbm.so.1",
                                   "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"};
        for (const char* lib : libraries)
            dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
    }
};
const PinGlDriver pinned;
}  // namespace

extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:libglapi.so\n"
           "leak:libgbm.so\n"
           "leak:libLLVM\n"
           "leak:libEGL.so\n"
           "leak:libGLESv2.so\n"
           "leak:libGLdispatch.so\n"
           "leak:libSDL2\n"
           "leak:libdbus\n";
}
#endif
