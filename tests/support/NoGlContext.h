#pragma once
// What a test that needs a real GL ES 3.0 context does when none can be made here: on a
// developer's machine without a driver it skips, saying why; under CI=true it fails, because
// there a missing or broken driver would otherwise let every picture check pass unseen.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace testing_support {

// True when the environment says this is a CI run (CI=true): no GL context is then a failure.
inline bool GlContextRequired() {
    const char* ci = std::getenv("CI");
    return ci && std::string_view(ci) == "true";
}

inline std::string NoGlContextMessage(std::string_view why) {
    return "no GL ES 3.0 context can be made here: " + std::string(why);
}

}  // namespace testing_support

// Ends the current test (a test body or a fixture's SetUp) when no GL context can be made:
// skipped, or failed under CI=true. `why` is what the window or the program said.
#define NO_GL_CONTEXT_SKIP_OR_FAIL(why)                                                 \
    do {                                                                                \
        if (::testing_support::GlContextRequired())                                     \
            GTEST_FAIL() << ::testing_support::NoGlContextMessage(why) << " (CI=true)"; \
        else                                                                            \
            GTEST_SKIP() << ::testing_support::NoGlContextMessage(why);                 \
    } while (false)
