// Cold start as a whole process: the game binary started on SDL's offscreen driver (and the
// dummy audio driver), opening its window, loading the content and the scene, drawing and
// presenting one frame, and exiting. The figure is the wall time from the spawn to the game's
// log line of its first presented frame, read from its standard error as it comes; the
// counter `whole_process_ms` is the time to its exit (closing the sound device alone waits
// for two of its buffers to play out).
//
// Two starts: the first ever on a machine (no store, no kept programs in the data folder, and
// an empty on-disk shader cache of the GL driver, which Mesa keeps for its software rasteriser
// too), and a later one (everything the earlier runs left). The driver's cache is a folder of
// this benchmark's own (MESA_SHADER_CACHE_DIR), so the user's and other runs' caches neither
// help nor suffer. RINGFALL_STARTUP_BINARY times another build of the game instead (with its
// assets beside it), for a side-by-side comparison; a build that logs no first frame is timed
// to its exit.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

constexpr std::string_view kFirstFrameMark = "Window: first frame presented";

struct Start {
    bool ok = false;
    double toFirstFrame = 0;  // seconds from the spawn to the mark (to the exit without one)
    double toExit = 0;        // seconds from the spawn to the exit
};

// Runs the game once with `args`; not ok when it cannot start or exits with an error.
Start RunGame(const std::vector<std::string>& args) {
    Start out;
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int errors[2];
    if (pipe2(errors, O_CLOEXEC) != 0)
        return out;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&files, errors[1], 2);
    const auto begin = std::chrono::steady_clock::now();
    auto since = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    };
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    close(errors[1]);
    if (started != 0) {
        close(errors[0]);
        return out;
    }
    // The log comes line by line; the mark may be split across reads.
    std::string pending;
    bool marked = false;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(errors[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        if (marked)
            continue;
        pending.append(buffer, static_cast<size_t>(n));
        if (pending.find(kFirstFrameMark) != std::string::npos) {
            out.toFirstFrame = since();
            marked = true;
        } else if (const size_t line = pending.rfind('\n'); line != std::string::npos) {
            pending.erase(0, line + 1);
        }
    }
    close(errors[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return out;
    out.toExit = since();
    if (!marked)
        out.toFirstFrame = out.toExit;
    out.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return out;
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
        if (!RunGame(args).ok) {
            state.SkipWithError("the game did not start or failed");
            return;
        }
    }
    double wholeProcess = 0;
    int runs = 0;
    for (auto _ : state) {
        if (firstEver) {
            state.PauseTiming();
            folders.Clear();
            state.ResumeTiming();
        }
        const Start run = RunGame(args);
        state.SetIterationTime(run.toFirstFrame);
        if (!run.ok) {
            state.SkipWithError("the game failed");
            break;
        }
        wholeProcess += run.toExit;
        ++runs;
    }
    if (runs > 0)
        state.counters["whole_process_ms"] = wholeProcess * 1000 / runs;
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
