// The software rasteriser's settings: one thread more than the usable cores and 128-bit vectors,
// the user's settings kept, and the driver really taking them when the window makes its context.

#include "engine/platform/SdlWindow.h"
#include "engine/platform/SoftwareRasterizer.h"
#include "tests/support/NoGlContext.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>
#include <sched.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

using namespace engine;

namespace {

// Restores an environment variable as it was when the guard was made.
class EnvironmentGuard {
public:
    explicit EnvironmentGuard(const char* name) : name(name) {
        if (const char* v = std::getenv(name))
            saved = v;
    }
    ~EnvironmentGuard() {
        if (saved) {
            setenv(name, saved->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

private:
    const char* name;
    std::optional<std::string> saved;
};

// Restores the process's CPU affinity as it was when the guard was made.
class AffinityGuard {
public:
    AffinityGuard() { sched_getaffinity(0, sizeof(saved), &saved); }
    ~AffinityGuard() { sched_setaffinity(0, sizeof(saved), &saved); }
    const cpu_set_t& Saved() const { return saved; }

private:
    cpu_set_t saved;
};

// Threads of this process whose name starts with `prefix` (the driver names its workers).
int ThreadsNamed(std::string_view prefix) {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind(prefix, 0) == 0)
            ++count;
    }
    return count;
}

TEST(SoftwareRasterizer, AsksForOneThreadMoreThanTheUsableCores) {
    struct Case {
        int cores;
        int threads;
        const char* why;
    } cases[] = {
        {0, 0, "no count known: the driver's choice"},
        {1, 0, "one core: the driver draws on the calling thread"},
        {2, 3, "the small machine whose frames doubled with two threads"},
        {3, 4, ""},
        {15, 16, "a whole machine"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SoftwareRasterizer::ThreadsFor(c.cores), c.threads) << c.cores << ": " << c.why;
    }
}

TEST(SoftwareRasterizer, KeepsTheUsersSettings) {
    struct Case {
        const char* variable;
        const char* users;
        void (*choose)();
    } cases[] = {
        {"LP_NUM_THREADS", "7", &SoftwareRasterizer::ChooseThreads},
        {"LP_NATIVE_VECTOR_WIDTH", "256", &SoftwareRasterizer::ChooseVectorWidth},
    };
    for (const Case& c : cases) {
        EnvironmentGuard env(c.variable);
        setenv(c.variable, c.users, 1);
        c.choose();
        EXPECT_STREQ(std::getenv(c.variable), c.users) << c.variable;
    }
}

TEST(SoftwareRasterizer, CountsTheAffinityMaskNotTheMachine) {
    AffinityGuard affinity;
    int first = -1;
    for (int cpu = 0; cpu < CPU_SETSIZE && first < 0; ++cpu) {
        if (CPU_ISSET(cpu, &affinity.Saved()))
            first = cpu;
    }
    ASSERT_GE(first, 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    EXPECT_EQ(SoftwareRasterizer::UsableCores(), 1);
}

// The driver reads the settings when the window makes its context: on two cores it starts three
// rasteriser threads, not the two it would choose itself, and names the chosen vector width in
// its renderer string.
TEST(SoftwareRasterizer, TheDriverTakesTheChosenSettings) {
    AffinityGuard affinity;
    EnvironmentGuard env("LP_NUM_THREADS");
    EnvironmentGuard width("LP_NATIVE_VECTOR_WIDTH");
    EnvironmentGuard driver("SDL_VIDEODRIVER");
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    unsetenv("LP_NUM_THREADS");
    unsetenv("LP_NATIVE_VECTOR_WIDTH");
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&two) < 2; ++cpu) {
        if (CPU_ISSET(cpu, &affinity.Saved()))
            CPU_SET(cpu, &two);
    }
    if (CPU_COUNT(&two) < 2)
        GTEST_SKIP() << "this process may run on one core only";
    ASSERT_EQ(sched_setaffinity(0, sizeof(two), &two), 0);

    SdlWindow window;
    WindowOptions options;
    options.width = 64;
    options.height = 64;
    options.vsync = false;
    std::string why;
    if (!window.Open(options, std::nullopt, true, &why))
        NO_GL_CONTEXT_SKIP_OR_FAIL(why);
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // The driver's threads name themselves once they run: on a busy machine the last may not
    // have yet when the context is made.
    int threads = ThreadsNamed("llvmpipe-");
    for (int wait = 0; wait < 200 && threads < 3; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        threads = ThreadsNamed("llvmpipe-");
    }
    window.Close();
    if (renderer.find("llvmpipe") == std::string::npos)
        GTEST_SKIP() << "not the software rasteriser: " << renderer;
    EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "3");
    EXPECT_EQ(threads, 3);
    EXPECT_NE(renderer.find(", 128 bits)"), std::string::npos) << renderer;
}

}  // namespace
