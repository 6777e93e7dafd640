// Stores that can be read but not written, and logs that must not be lost: a store in a folder
// or file the process may not write shows its progress and says once that nothing will be
// saved; an empty store file beside a log that holds the progress is set aside with its log.

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "StoreTestFiles.h"
#include "engine/core/Log.h"
#include "engine/store/Store.h"

namespace engine {
namespace {

using storetest::ReadBytes;
using storetest::TempDir;
using storetest::WriteBytes;

// The uid and gid of "nobody", which owns none of the test's files.
constexpr uid_t kNobody = 65534;

// Runs `body` in a child process that file permissions apply to (as "nobody" when the tests run
// as root, who may write anything), and returns what it wrote to its output, or a line saying
// why it could not run.
std::string RunBoundByPermissions(const std::function<void(std::string& out)>& body) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return "pipe failed";
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        std::string out;
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
            out = "cannot drop root";
        } else {
            body(out);
        }
        for (size_t at = 0; at < out.size();) {
            const ssize_t n = write(pipeEnds[1], out.data() + at, out.size() - at);
            if (n <= 0)
                break;
            at += static_cast<size_t>(n);
        }
        _exit(0);
    }
    close(pipeEnds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        out += "\nthe child did not exit cleanly";
    return out;
}

// The files of a folder, by name.
std::vector<std::string> Names(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Store, AStoreThatCannotBeWrittenShowsItsProgressAndWarnsOnce) {
    struct Case {
        const char* what;
        mode_t folderMode;
        mode_t fileMode;
        bool rollbackJournal;  // the file left in SQLite's default mode instead of WAL
    };
    const Case cases[] = {
        {"a read-only folder", 0555, 0644, false},
        {"a read-only file in a writable folder", 0777, 0444, false},
        {"a read-only file in a read-only folder", 0555, 0444, false},
        {"a read-only folder, the file not in WAL mode", 0555, 0644, true},
        {"a read-only file not in WAL mode", 0777, 0444, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const auto folder = dir.Path() / "data";
        const auto file = folder / "progress.db";
        {
            auto store = Store::OpenFile(file);
            ASSERT_NE(store, nullptr);
            store->SetInt("level", 41);
            store->SetInt("coins", 930);
        }
        if (c.rollbackJournal) {
            storetest::RawDatabase raw(file);
            ASSERT_EQ(raw.Exec("PRAGMA journal_mode=DELETE"), SQLITE_OK);
        }
        const std::string before = ReadBytes(file);
        ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
        ASSERT_EQ(chmod(file.c_str(), c.fileMode), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);

        const std::string out = RunBoundByPermissions([&](std::string& out) {
            CapturingLog log;
            auto store = Store::OpenFile(file);
            if (!store) {
                out = "no store";
                return;
            }
            // Plays on: the change is seen in the session and not written.
            store->SetInt("coins", store->GetInt("coins", 0) + 100);
            out = "level " + std::to_string(store->GetInt("level", 0)) + ", coins " +
                  std::to_string(store->GetInt("coins", 0)) + "\n";
            for (const std::string& line : log.Lines())
                out += line + "\n";
        });
        ASSERT_EQ(chmod(folder.c_str(), 0755), 0);

        EXPECT_EQ(out.substr(0, out.find('\n')), "level 41, coins 1030") << out;
        const std::string logged = out.substr(out.find('\n') + 1);
        EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << "one line: " << logged;
        EXPECT_NE(logged.find(file.string()), std::string::npos) << logged;
        EXPECT_NE(logged.find("nothing of this session will be saved"), std::string::npos)
            << logged;
        EXPECT_TRUE(ReadBytes(file) == before) << "the file is left as it was";
        for (const std::string& name : Names(folder))
            EXPECT_EQ(name.find("damaged"), std::string::npos) << "nothing is set aside";
        auto reopened = Store::OpenFile(file);
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(reopened->GetInt("coins", 0), 930);
    }
}

TEST(Store, AnEmptyFileBesideALogThatHoldsTheProgressIsSetAsideWithIt) {
    TempDir dir;
    const auto file = dir.Path() / "progress.db";
    std::string log;
    {
        // While the store is open its writes sit in the log, not yet in the file.
        auto store = Store::OpenFile(file);
        ASSERT_NE(store, nullptr);
        store->SetInt("level", 57);
        log = ReadBytes(file.string() + "-wal");
    }
    ASSERT_GT(log.size(), 0u);
    WriteBytes(file, "");
    WriteBytes(file.string() + "-wal", log);

    CapturingLog lines;
    {
        auto store = Store::OpenFile(file);
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(store->All().empty()) << "a fresh store";
    }
    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("progress.db.damaged-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos) {
            aside.push_back(entry.path());
        }
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), "");
    EXPECT_TRUE(ReadBytes(aside[0].string() + "-wal") == log) << "the log is kept whole";
    EXPECT_EQ(lines.Lines().size(), 1u) << testing::PrintToString(lines.Lines());
    EXPECT_TRUE(lines.Contains("it is empty, but its -wal holds"))
        << testing::PrintToString(lines.Lines());
}

}  // namespace
}  // namespace engine
