// The deterministic driver of a fuzz target, for the test run: replays the empty input and every
// file of the corpus folders given, then runs a fixed number of mutations of those files made
// from a fixed seed (Mutator), so every run tries the same inputs. A failing input is a crash or
// an abort() in the target; its description goes to stderr, and a mutated input is left in the
// crash folder to replay with the same program:
//
//   fuzz_script [--format bytes|json|store] [--mutations N] [--seed S] [--crash-dir DIR]
//               FILE-OR-FOLDER...
//
// The same target built with libFuzzer (make fuzz) takes over from here with coverage guidance.

#include "Mutator.h"

#include <signal.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// What the signal handler prints: prepared before each input, as formatting is not safe there.
char failureMessage[4096];

void OnFatalSignal(int signal) {
    const ssize_t ignored = write(STDERR_FILENO, failureMessage, std::strlen(failureMessage));
    (void)ignored;
    raise(signal);  // the handler was reset to the default: end as the signal would have
}

void CatchFatalSignals() {
    // Its own stack, so that a stack overflow in the target is reported too.
    static std::vector<char> alternateStack(1 << 16);
    stack_t stack{};
    stack.ss_sp = alternateStack.data();
    stack.ss_size = alternateStack.size();
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    for (int s : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        sigaction(s, &action, nullptr);
}

template <typename... Args>
void SetFailureMessage(fmt::format_string<Args...> f, Args&&... args) {
    auto end =
        fmt::format_to_n(failureMessage, sizeof failureMessage - 2, f, std::forward<Args>(args)...)
            .out;
    *end++ = '\n';
    *end = '\0';
}

void Run(const std::string& bytes) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The files named, and the files of the folders named (sorted, not recursive, hidden ones left
// out).
std::vector<std::filesystem::path> CorpusFiles(const std::vector<std::string>& paths) {
    std::vector<std::filesystem::path> files;
    for (const std::string& path : paths) {
        if (!std::filesystem::exists(path)) {
            std::fprintf(stderr, "fuzz: no corpus file or folder %s\n", path.c_str());
            std::exit(2);
        }
        if (!std::filesystem::is_directory(path)) {
            files.emplace_back(path);
            continue;
        }
        std::vector<std::filesystem::path> inFolder;
        for (const auto& entry : std::filesystem::directory_iterator(path)) {
            if (entry.is_regular_file() && entry.path().filename().string().front() != '.')
                inFolder.push_back(entry.path());
        }
        std::sort(inFolder.begin(), inFolder.end());
        files.insert(files.end(), inFolder.begin(), inFolder.end());
    }
    return files;
}

[[noreturn]] void Usage(const char* program, const std::string& problem) {
    std::fprintf(stderr,
                 "%s: %s\nusage: %s [--format bytes|json|store] [--mutations N] [--seed S] "
                 "[--crash-dir DIR] FILE-OR-FOLDER...\n",
                 program, problem.c_str(), program);
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = std::filesystem::path(argv[0]).filename().string();
    fuzz::Mutator::Format format = fuzz::Mutator::Format::Bytes;
    uint64_t mutations = 0;
    uint64_t seed = 1;
    std::filesystem::path crashDir = ".";
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                Usage(argv[0], arg + " needs a value");
            return argv[++i];
        };
        try {
            if (arg == "--format") {
                const std::string f = value();
                if (f == "bytes")
                    format = fuzz::Mutator::Format::Bytes;
                else if (f == "json")
                    format = fuzz::Mutator::Format::Json;
                else if (f == "store")
                    format = fuzz::Mutator::Format::Store;
                else
                    Usage(argv[0], "unknown format \"" + f + "\"");
            } else if (arg == "--mutations") {
                mutations = std::stoull(value());
            } else if (arg == "--seed") {
                seed = std::stoull(value());
            } else if (arg == "--crash-dir") {
                crashDir = value();
            } else if (arg.starts_with("--")) {
                Usage(argv[0], "unknown option " + arg);
            } else {
                paths.push_back(arg);
            }
        } catch (const std::logic_error&) {
            Usage(argv[0], "bad number for " + arg);
        }
    }
    if (paths.empty())
        Usage(argv[0], "no corpus file or folder given");

    CatchFatalSignals();
    const auto start = std::chrono::steady_clock::now();

    SetFailureMessage("fuzz {}: the empty input failed", program);
    Run({});
    const std::vector<std::filesystem::path> files = CorpusFiles(paths);
    std::vector<std::string> corpus;
    for (const auto& file : files) {
        corpus.push_back(ReadFile(file));
        SetFailureMessage("fuzz {}: replaying {} failed", program, file.string());
        Run(corpus.back());
    }

    if (mutations > 0 && !corpus.empty()) {
        const fuzz::Mutator mutator(format, corpus);
        std::filesystem::create_directories(crashDir);
        const std::filesystem::path kept = crashDir / (program + ".failed-input");
        for (uint64_t n = 0; n < mutations; ++n) {
            const fuzz::Mutator::Input input = mutator.Make(seed, n);
            // Written before the run: a crash leaves no chance to write it after.
            std::ofstream(kept, std::ios::binary | std::ios::trunc)
                .write(input.bytes.data(), static_cast<std::streamsize>(input.bytes.size()));
            SetFailureMessage(
                "fuzz {}: input {} of seed {} failed: {} changed by {}; the input is in {} "
                "(replay: {} {})",
                program, n, seed, files[input.base].string(), input.description, kept.string(),
                argv[0], kept.string());
            Run(input.bytes);
        }
        std::filesystem::remove(kept);
    }

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "fuzz %s: %zu corpus files replayed, %llu mutations of seed %llu run, in %.2f s\n",
        program.c_str(), files.size(), static_cast<unsigned long long>(mutations),
        static_cast<unsigned long long>(seed), seconds);
    return 0;
}
