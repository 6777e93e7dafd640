// The ringfall binary: parses the command line, sets up the engine and runs it.

#include "engine/core/Core.h"
#include "engine/platform/HeadlessRunner.h"
#include "engine/store/Prefs.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Options {
    bool headless = false;
    uint64_t seed = 0;
    bool seedGiven = false;
    std::string dataDir;
    uint64_t frames = 0;  // 0 = until the game quits (or the default demo length headless)
    double frameDt = 1.0 / 60.0;
};

// Headless runs without a frame count stop after this many frames.
constexpr uint64_t kDefaultHeadlessFrames = 600;

int Run(const Options& options) {
    engine::EngineSettings settings;
    settings.seed = options.seed;
    engine::Engine engine(settings);

    std::filesystem::path storePath = options.dataDir.empty()
                                          ? engine::Store::DefaultPath()
                                          : engine::Store::PathInDataDir(options.dataDir);
    std::unique_ptr<engine::Store> store = engine::Store::OpenFile(storePath);
    if (!store) {
        engine::Log::Warning("progress store: running with a memory store; progress will not be kept");
        store = engine::Store::OpenMemory();
    }
    engine::Prefs::Use(std::move(store));

    engine::HeadlessRunner runner(engine);
    uint64_t frames = options.frames ? options.frames : kDefaultHeadlessFrames;
    if (!options.headless) {
        std::printf("ringfall: no game window in this build yet; running headless for %llu frames\n",
                    static_cast<unsigned long long>(frames));
    }
    uint64_t ran = runner.RunFrames(frames, options.frameDt);
    std::printf("ringfall: ran %llu frames (%.2f s of game time)\n",
                static_cast<unsigned long long>(ran), engine.time.time);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Ringfall: drag to turn the tower, fall through the gaps, smash the platforms."};
    app.set_version_flag("--version", "ringfall 0.1");
    Options options;
    app.add_flag("--headless", options.headless, "Run without a window or audio device");
    app.add_option("--seed", options.seed, "Seed of the random generator (reproducible runs)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--data-dir", options.dataDir, "Directory of the progress store")
        ->check(CLI::ExistingDirectory | CLI::NonexistentPath);
    app.add_option("--frames", options.frames, "Stop after N frames")->check(CLI::Range(uint64_t{1}, uint64_t{1} << 40));
    app.add_option("--frame-dt", options.frameDt, "Length of a headless frame in seconds")
        ->check(CLI::Range(1e-4, 1.0));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version
        std::fprintf(stderr, "ringfall: %s\nusage: ringfall [--headless] [--seed S] [--data-dir DIR] "
                             "[--frames N] [--frame-dt SECONDS] (see --help)\n",
                     e.what());
        return 2;
    }
    options.seedGiven = app.count("--seed") > 0;
    if (!options.seedGiven) {
        options.seed = static_cast<uint64_t>(
            std::chrono::steady_clock::now().time_since_epoch().count());
    }
    return Run(options);
}
