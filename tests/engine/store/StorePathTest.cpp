// Where the store file lives: the user's data directory, or a data directory given on the
// command line, created on first use.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "StoreTestFiles.h"
#include "engine/store/Store.h"

namespace engine {
namespace {

using storetest::TempDir;

// Sets (or, with nullopt, unsets) an environment variable for the life of the object.
class ScopedEnv {
public:
    // Keeps the pointer it is given for the destructor to use, so the name must outlive the
    // object; the string literals passed here do.
    ScopedEnv(const char* name, std::optional<std::string> value) : name(name) {
        // The old value is copied into a string before the change, since setenv or unsetenv may
        // invalidate what getenv returned. A variable that was unset leaves `previous` empty,
        // which is distinct from one set to "".
        if (const char* old = std::getenv(name))
            previous = old;
        // An empty string still counts as a value: "" sets the variable to nothing, while nullopt
        // removes it.
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (previous) {
            setenv(name, previous->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    // A copy would restore the variable a second time, perhaps over a later change.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name;
    std::optional<std::string> previous;
};

TEST(Store, DefaultPathFollowsTheDataHome) {
    struct Case {
        const char* what;
        std::optional<std::string> xdgDataHome;
        const char* expected;
    };
    const Case cases[] = {
        {"XDG_DATA_HOME set", "/srv/data", "/srv/data/ringfall/progress.db"},
        {"XDG_DATA_HOME unset", std::nullopt, "/home/player/.local/share/ringfall/progress.db"},
        {"XDG_DATA_HOME empty counts as unset", "",
         "/home/player/.local/share/ringfall/progress.db"},
        {"a relative XDG_DATA_HOME is ignored", "data",
         "/home/player/.local/share/ringfall/progress.db"},
    };
    // Pins the base of the fallback, so the expected "/home/player/.local/share" paths hold on any
    // machine. Only the path is computed; nothing is opened there.
    ScopedEnv home("HOME", "/home/player");
    for (const Case& c : cases) {
        // Lives for one pass of the loop, so each case starts from the environment the test found.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
        EXPECT_EQ(Store::DefaultPath(), std::filesystem::path(c.expected)) << c.what;
    }
}

TEST(Store, DataDirHoldsTheFileAndIsCreatedOnFirstOpen) {
    TempDir dir;
    // Two missing levels, so opening has to create a parent as well as the directory itself, and a
    // space in the name.
    const auto dataDir = dir.Path() / "nested" / "data dir";
    const auto file = Store::PathInDataDir(dataDir);
    EXPECT_EQ(file, dataDir / "progress.db");
    {
        auto store = Store::OpenFile(file);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->Path(), file);
        store->SetInt("coins", 30);
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    auto reopened = Store::OpenFile(Store::PathInDataDir(dataDir));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetInt("coins", 0), 30);
}

// Changes the working directory for the life of the object.
class ScopedCurrentDir {
public:
    // The initializer records the old directory before the body changes it; a failed change
    // throws, and the destructor then does not run.
    explicit ScopedCurrentDir(const std::filesystem::path& dir)
        : previous(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~ScopedCurrentDir() { std::filesystem::current_path(previous); }
    ScopedCurrentDir(const ScopedCurrentDir&) = delete;
    ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

private:
    std::filesystem::path previous;
};

TEST(Store, PathsThatLookLikeSqliteNamesAreJustPaths) {
    TempDir dir;
    // Declared after `dir`, so it is destroyed first and the process has left the temporary
    // directory before `dir` goes.
    ScopedCurrentDir inside(dir.Path());
    // Relative, as a user might type them after --data-dir; SQLite would read the first as a
    // URI with options and the second as "no file".
    const std::filesystem::path files[] = {
        Store::PathInDataDir("file:data?mode=memory&cache=shared"),
        ":memory:",
    };
    for (const auto& file : files) {
        {
            auto store = Store::OpenFile(file);
            ASSERT_NE(store, nullptr) << file;
            store->SetInt("coins", 12);
        }
        // Looks for the file through the temporary directory's own path: the first name must give
        // a directory called "file:data?mode=memory&cache=shared" with progress.db in it.
        EXPECT_TRUE(std::filesystem::is_regular_file(dir.Path() / file)) << file;
        auto reopened = Store::OpenFile(file);
        ASSERT_NE(reopened, nullptr) << file;
        // The first store is closed by now, so content held only in memory would be gone and the
        // default 0 would come back instead of 12.
        EXPECT_EQ(reopened->GetInt("coins", 0), 12) << file;
    }
}

TEST(Store, DefaultPathOpensUnderTheDataHome) {
    TempDir dir;
    ScopedEnv xdg("XDG_DATA_HOME", dir.Path().string());
    auto store = Store::OpenFile(Store::DefaultPath());
    ASSERT_NE(store, nullptr);
    store->SetInt("level", 2);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.Path() / "ringfall" / "progress.db"));
}

}  // namespace
}  // namespace engine
