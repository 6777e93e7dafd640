// A write is durable when SetInt returns: a process killed in the middle of a burst of writes
// loses none of the writes it completed.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "StoreTestFiles.h"
#include "engine/core/Log.h"
#include "engine/store/Store.h"

namespace engine {
namespace {

using storetest::TempDir;

// Writes until killed; after each SetInt returns, reports its index through `reportFd`.
[[noreturn]] void WriteBurstUntilKilled(const std::filesystem::path& file, int reportFd) {
    Log::SetSink([](LogLevel, std::string_view) {});
    auto store = Store::OpenFile(file);
    if (!store)
        _exit(2);
    for (int32_t i = 0; i < 10'000'000; ++i) {
        store->SetInt("burst" + std::to_string(i), i);
        store->SetInt("last", i);
        if (write(reportFd, &i, sizeof i) != sizeof i)
            _exit(3);
    }
    _exit(0);
}

TEST(Store, WritesReportedBeforeSigkillSurviveReopen) {
    // Enough reports that the kill lands in a steady burst, and the log has checkpointed into
    // the main file at least once (every 1000 pages) before it.
    constexpr size_t kReportsBeforeKill = 3000;
    TempDir dir;
    const auto file = dir.Path() / "progress.db";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        WriteBurstUntilKilled(file, fds[1]);
    }
    close(fds[1]);

    std::vector<int32_t> reported;
    int32_t index = 0;
    bool killed = false;
    // Reports already in the pipe when the kill lands are completed writes too: read to EOF.
    while (read(fds[0], &index, sizeof index) == sizeof index) {
        reported.push_back(index);
        if (!killed && reported.size() == kReportsBeforeKill) {
            ASSERT_EQ(kill(child, SIGKILL), 0);
            killed = true;
        }
    }
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer ended by itself (status " << status << ") instead of being killed";
    ASSERT_GE(reported.size(), kReportsBeforeKill);

    CapturingLog log;
    auto store = Store::OpenFile(file);
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(log.Contains("damaged"));
    size_t lost = 0;
    for (const int32_t i : reported) {
        if (store->GetInt("burst" + std::to_string(i), -1) != i)
            ++lost;
    }
    EXPECT_EQ(lost, 0u) << "of " << reported.size() << " reported writes";
    EXPECT_GE(store->GetInt("last", -1), reported.back());
}

}  // namespace
}  // namespace engine
