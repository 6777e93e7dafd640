// Cost of the progress store's writes (each one committed to the log) and reads, on a real
// file in a private temporary directory.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/Store.h"

namespace {

// A private directory for one benchmark run, removed afterwards.
class BenchDir {
public:
    BenchDir() {
        std::string pattern = std::filesystem::temp_directory_path() / "ringfall-bench-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr)
            dir = pattern;
    }
    ~BenchDir() {
        std::error_code ignored;
        if (!dir.empty())
            std::filesystem::remove_all(dir, ignored);
    }
    const std::filesystem::path& Path() const { return dir; }

private:
    std::filesystem::path dir;
};

std::vector<std::string> Keys(int64_t count) {
    std::vector<std::string> keys;
    for (int64_t i = 0; i < count; ++i)
        keys.push_back("purchased" + std::to_string(i));
    return keys;
}

constexpr int kWritesPerIteration = 10'000;

// Arg: how many distinct keys the writes cycle through (a handful, as the game writes, or
// every write a key of its own on the first pass).
void BM_SetIntFile(benchmark::State& state) {
    BenchDir dir;
    auto store = engine::Store::OpenFile(dir.Path() / "progress.db");
    if (!store) {
        state.SkipWithError("cannot open a store file");
        return;
    }
    const auto keys = Keys(state.range(0));
    int32_t value = 0;
    for (auto _ : state) {
        for (int i = 0; i < kWritesPerIteration; ++i) {
            store->SetInt(keys[static_cast<size_t>(i) % keys.size()], ++value);
        }
    }
    state.counters["writes/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kWritesPerIteration, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SetIntFile)
    ->Arg(16)
    ->Arg(kWritesPerIteration)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same writes without a file, to show what the file and its log cost.
void BM_SetIntMemory(benchmark::State& state) {
    auto store = engine::Store::OpenMemory();
    const auto keys = Keys(16);
    int32_t value = 0;
    for (auto _ : state) {
        for (int i = 0; i < kWritesPerIteration; ++i) {
            store->SetInt(keys[static_cast<size_t>(i) % keys.size()], ++value);
        }
    }
    state.counters["writes/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kWritesPerIteration, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SetIntMemory)->Unit(benchmark::kMillisecond);

// Writes of the value a key already holds (a set-up storing what it has just read), on a file
// (arg 1) or in memory (arg 0).
void BM_SetIntUnchanged(benchmark::State& state) {
    BenchDir dir;
    auto store = state.range(0) == 1 ? engine::Store::OpenFile(dir.Path() / "progress.db")
                                     : engine::Store::OpenMemory();
    if (!store) {
        state.SkipWithError("cannot open a store");
        return;
    }
    const auto keys = Keys(16);
    for (size_t i = 0; i < keys.size(); ++i)
        store->SetInt(keys[i], static_cast<int32_t>(i));
    for (auto _ : state) {
        for (int i = 0; i < kWritesPerIteration; ++i) {
            const size_t k = static_cast<size_t>(i) % keys.size();
            store->SetInt(keys[k], static_cast<int32_t>(k));
        }
    }
    state.counters["writes/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kWritesPerIteration, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SetIntUnchanged)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arg 1: reads of keys that are present (a store with 200 keys); 0: keys never written, which
// answer the default.
void BM_GetIntFile(benchmark::State& state) {
    BenchDir dir;
    auto store = engine::Store::OpenFile(dir.Path() / "progress.db");
    if (!store) {
        state.SkipWithError("cannot open a store file");
        return;
    }
    const auto keys = Keys(200);
    for (size_t i = 0; i < keys.size(); ++i)
        store->SetInt(keys[i], static_cast<int32_t>(i));
    const auto absent = std::vector<std::string>{"freedom1", "freedom2", "freedom3", "freedom4"};
    const auto& read = state.range(0) == 1 ? keys : absent;
    int64_t sum = 0;
    size_t next = 0;
    for (auto _ : state) {
        sum += store->GetInt(read[next], -1);
        next = next + 1 == read.size() ? 0 : next + 1;
    }
    benchmark::DoNotOptimize(sum);
    state.counters["reads/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GetIntFile)->Arg(1)->Arg(0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The store's info line per open would interleave with the table; problems still show.
    engine::Log::SetSink([](engine::LogLevel level, std::string_view line) {
        if (level != engine::LogLevel::Info)
            engine::Log::StderrSink(level, line);
    });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
