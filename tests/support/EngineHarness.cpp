/*
 * Gives a test its own engine, with progress stored in a database under a temporary directory.
 * Construction points engine::Prefs at that database and so creates the directory, while scripted
 * input waits for its first use. RunFor and RunUntil both advance through RunFrames.
 */
#include "tests/support/EngineHarness.h"

#include "engine/store/Prefs.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>

namespace testing_support {

EngineHarness::EngineHarness(const engine::EngineSettings& settings)
    : engine(std::make_unique<engine::Engine>(settings)) {
    engine::Prefs::Use(engine::Store::OpenFile(TempDir() / "progress.db"));
}

EngineHarness::~EngineHarness() {
    // Reset by hand because members outlive this body, and the directory would otherwise be
    // deleted while the engine still exists.
    scripted.reset();
    engine.reset();
    if (!tempDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempDir, ec);
    }
}

engine::Store& EngineHarness::Store() { return engine::Prefs::CurrentStore(); }

engine::ScriptedInput& EngineHarness::Input() {
    if (!scripted) scripted = std::make_unique<engine::ScriptedInput>(engine::Input::System());
    return *scripted;
}

void EngineHarness::RunFrames(int n, double dt) {
    for (int i = 0; i < n; ++i) engine->Frame(dt);
}

void EngineHarness::RunFor(double seconds, double dt) {
    // The small subtraction absorbs rounding error: a quotient of 3.0000000000000004 gives 3
    // frames, and 2.5 still rounds up to 3.
    int frames = static_cast<int>(std::ceil(seconds / dt - 1e-9));
    RunFrames(frames, dt);
}

int EngineHarness::RunUntil(const std::function<bool()>& done, int maxFrames) {
    int frames = 0;
    while (!done() && frames < maxFrames) {
        RunFrames(1);
        ++frames;
        // Asked again so that no sleep follows the frame that satisfies it; done must therefore
        // tolerate repeated calls.
        if (!done())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return frames;
}

const std::filesystem::path& EngineHarness::TempDir() {
    if (tempDir.empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ringfall-test-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        tempDir = made ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
    }
    return tempDir;
}

}  // namespace testing_support
