// Cold start as a whole process: the game binary started on SDL's offscreen driver (and the
// dummy audio driver), opening its window, loading the content and the scene, drawing and
// presenting one frame, and exiting. The figure is the process's wall time, start to exit;
// what precedes the first presented frame is all of it but the exit.
//
// Two starts: the first ever on a machine (no store, no kept programs in the data folder, and
// an empty on-disk shader cache of the GL driver, which Mesa keeps for its software rasteriser
// too), and a later one (everything the earlier runs left). The driver's cache is a folder of
// this benchmark's own (MESA_SHADER_CACHE_DIR), so the user's and other runs' caches neither
// help nor suffer. RINGFALL_STARTUP_BINARY times another build of the game instead (with its
// assets beside it), for a side-by-side comparison.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the game once with `args`; false when it cannot start or exits with an error.
bool RunGame(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", 0, 0);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (started != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

constexpr int kWarmUpRuns = 4;

std::string GameBinary() {
    const char* other = std::getenv("RINGFALL_STARTUP_BINARY");
    return other && *other ? other : RINGFALL_BINARY;
}

// A data folder and a driver cache folder of the benchmark's own, emptied on request.
struct StartFolders {
    std::filesystem::path data = std::filesystem::temp_directory_path() / "ringfall-bench-startup";
    std::filesystem::path driverCache = data.string() + "-driver-cache";

    void Clear() const {
        std::filesystem::remove_all(data);
        std::filesystem::remove_all(driverCache);
        std::filesystem::create_directories(data);
    }
    ~StartFolders() {
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
        std::filesystem::remove_all(driverCache, ec);
    }
};

// Times starts of the game; `firstEver` empties both folders before each one.
void TimeStarts(benchmark::State& state, bool firstEver) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    StartFolders folders;
    setenv("MESA_SHADER_CACHE_DIR", folders.driverCache.c_str(), 1);
    folders.Clear();
    const std::vector<std::string> args = {
        GameBinary(), "--seed", "1", "--frames", "1", "--data-dir", folders.data.string()};
    // A later start is timed after runs that wrote the store and filled the caches. It takes a
    // few: the first start's screen differs from a returning player's, and the driver compiles
    // (and keeps) what each one draws.
    for (int run = 0; run < (firstEver ? 1 : kWarmUpRuns); ++run) {
        if (!RunGame(args)) {
            state.SkipWithError("the game did not start or failed");
            return;
        }
    }
    for (auto _ : state) {
        if (firstEver) {
            state.PauseTiming();
            folders.Clear();
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        const bool ok = RunGame(args);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!ok) {
            state.SkipWithError("the game failed");
            break;
        }
    }
}

void BM_FirstStartToFirstFrame(benchmark::State& state) {
    TimeStarts(state, true);
}
void BM_LaterStartToFirstFrame(benchmark::State& state) {
    TimeStarts(state, false);
}
BENCHMARK(BM_FirstStartToFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_LaterStartToFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
