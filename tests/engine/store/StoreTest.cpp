// Reading, writing, deleting and listing keys, on memory and file stores, and across reopens.

#include "engine/store/Store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "StoreTestFiles.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

using storetest::RawDatabase;
using storetest::TempDir;

using KeyValues = std::vector<std::pair<std::string, int32_t>>;

std::unique_ptr<Store> OpenOrFail(const std::filesystem::path& file) {
    auto store = Store::OpenFile(file);
    EXPECT_NE(store, nullptr) << file;
    return store;
}

TEST(Store, WritesSurviveReopenAndLastWriteWins) {
    TempDir dir;
    const auto file = dir.Path() / "progress.db";
    // Written in this order; the expected content is what a std::map makes of it.
    const KeyValues writes = {
        {"level", 7},
        {"coins", std::numeric_limits<int32_t>::max()},  // int32 edges keep their exact value
        {"score", std::numeric_limits<int32_t>::min()},
        {"best", -1},
        {"level", 8},  // an overwrite, not a second row
        {"skin", 0},   // a stored 0 is present, unlike an absent key
    };
    std::map<std::string, int32_t> expected;
    {
        auto store = OpenOrFail(file);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->Path(), file);
        for (const auto& [key, value] : writes) {
            store->SetInt(key, value);
            expected[key] = value;
            // A write is visible to the next read at once.
            EXPECT_EQ(store->GetInt(key, 12345), value) << key;
        }
    }
    // Bytes 18 and 19 of the header (file format read and write versions) are 2 in WAL mode.
    const std::string header = storetest::ReadBytes(file).substr(0, 20);
    ASSERT_EQ(header.size(), 20u);
    EXPECT_EQ(header[18], 2);
    EXPECT_EQ(header[19], 2);

    auto reopened = OpenOrFail(file);
    ASSERT_NE(reopened, nullptr);
    for (const auto& [key, value] : expected) {
        EXPECT_EQ(reopened->GetInt(key, 12345), value) << key;
        EXPECT_TRUE(reopened->HasKey(key)) << key;
    }
    EXPECT_EQ(reopened->All(), KeyValues(expected.begin(), expected.end()));
}

TEST(Store, AbsentKeysReadTheCallersDefault) {
    auto memory = Store::OpenMemory();
    ASSERT_NE(memory, nullptr);
    TempDir dir;
    auto file = OpenOrFail(dir.Path() / "progress.db");
    ASSERT_NE(file, nullptr);
    struct Case {
        const char* key;
        int32_t defaultValue;
    };
    const Case cases[] = {
        {"level", 0}, {"sound", 1},  // the settings keys default to on
        {"music", 1}, {"coins", std::numeric_limits<int32_t>::min()},
        {"", -7},  // the empty key is a key like any other
    };
    for (Store* store : {memory.get(), file.get()}) {
        for (const Case& c : cases) {
            EXPECT_EQ(store->GetInt(c.key, c.defaultValue), c.defaultValue) << c.key;
            EXPECT_FALSE(store->HasKey(c.key)) << c.key;
        }
        EXPECT_TRUE(store->All().empty());
    }
}

TEST(Store, DeleteAllRemovesEveryKeyForGood) {
    TempDir dir;
    const auto file = dir.Path() / "progress.db";
    {
        auto store = OpenOrFail(file);
        ASSERT_NE(store, nullptr);
        store->SetInt("level", 3);
        store->SetInt("purchased2", 1);
        store->SetInt("sound", 0);
        store->DeleteAll();
        EXPECT_TRUE(store->All().empty());
        EXPECT_EQ(store->GetInt("sound", 1), 1);
        // The store keeps working after being emptied.
        store->SetInt("coins", 5);
    }
    auto reopened = OpenOrFail(file);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->All(), (KeyValues{{"coins", 5}}));
}

TEST(Store, KeysThatLookLikeSqlAreJustKeys) {
    TempDir dir;
    const auto file = dir.Path() / "progress.db";
    const std::vector<std::string> keys = {
        "'; DROP TABLE kv; --",
        "level'); DELETE FROM kv; --",
        "x' OR '1'='1",
        "'",
        "\"",
        "%",  // LIKE wildcards must not match other keys
        "_",
        "?1",  // a parameter marker, in the data
        "a\nb",
        std::string("nul\0inside", 10),  // bytes after a NUL are part of the key
        "nul",
        "\xd0\xbc\xd0\xb8\xd1\x80",  // UTF-8 text
    };
    {
        auto store = OpenOrFail(file);
        ASSERT_NE(store, nullptr);
        store->SetInt("level", 9);
        for (size_t i = 0; i < keys.size(); ++i)
            store->SetInt(keys[i], static_cast<int32_t>(i));
    }
    auto store = OpenOrFail(file);
    ASSERT_NE(store, nullptr);
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(store->GetInt(keys[i], -1), static_cast<int32_t>(i)) << "key #" << i;
    }
    EXPECT_EQ(store->GetInt("level", -1), 9);
    EXPECT_EQ(store->All().size(), keys.size() + 1);
}

TEST(Store, KeysAreExactBytesNotPrefixesOrCaseFolded) {
    auto store = Store::OpenMemory();
    ASSERT_NE(store, nullptr);
    const std::vector<std::string> keys = {
        "purchased1", "purchased11", "purchased111",  // skin 1, 11 and 111
        "freedom1",   "freedom19",   "freedom191",    // level 1, 19 and 191
        "level",      "Level",       "LEVEL",         // keys are case-sensitive
        "level ",                                     // trailing space
    };
    for (size_t i = 0; i < keys.size(); ++i)
        store->SetInt(keys[i], static_cast<int32_t>(100 + i));
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(store->GetInt(keys[i], -1), static_cast<int32_t>(100 + i)) << keys[i];
    }

    // A longer key never answers for its prefix, nor the other way round.
    store->DeleteAll();
    store->SetInt("purchased11", 1);
    store->SetInt("freedom1", 1);
    EXPECT_FALSE(store->HasKey("purchased1"));
    EXPECT_EQ(store->GetInt("purchased1", 0), 0);
    EXPECT_FALSE(store->HasKey("freedom19"));
    EXPECT_EQ(store->GetInt("freedom19", 0), 0);
}

TEST(Store, AllIsSortedByKeyBytes) {
    auto store = Store::OpenMemory();
    ASSERT_NE(store, nullptr);
    for (const char* key : {"score", "Skin", "best", "purchased10", "purchased2", "coins"}) {
        store->SetInt(key, 1);
    }
    EXPECT_EQ(store->All(), (KeyValues{{"Skin", 1},
                                       {"best", 1},
                                       {"coins", 1},
                                       {"purchased10", 1},
                                       {"purchased2", 1},
                                       {"score", 1}}));
}

TEST(Store, MemoryStoresAreSeparateAndHaveNoPath) {
    auto a = Store::OpenMemory();
    auto b = Store::OpenMemory();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    a->SetInt("coins", 10);
    EXPECT_EQ(b->GetInt("coins", 0), 0);
    EXPECT_TRUE(a->Path().empty());
}

TEST(Store, ValuesThatAreNotInt32ReadAsTheDefault) {
    TempDir dir;
    const auto file = dir.Path() / "progress.db";
    OpenOrFail(file);  // creates the table the way the store does
    {
        // Rows as a damaged file or another program could leave them.
        RawDatabase raw(file);
        ASSERT_EQ(raw.Exec("INSERT INTO kv(key, value) VALUES"
                           "('over', 2147483648), ('under', -2147483649), ('text', 'abc'),"
                           "('real', 2.5), ('blob', x'00'), ('max', 2147483647),"
                           "('min', -2147483648)"),
                  SQLITE_OK);
    }
    CapturingLog log;
    auto store = OpenOrFail(file);
    ASSERT_NE(store, nullptr);
    struct Case {
        const char* key;
        int32_t expected;  // read with default 77
    };
    const Case cases[] = {
        {"over", 77},   // one past INT32_MAX
        {"under", 77},  // one below INT32_MIN
        {"text", 77},  {"real", 77}, {"blob", 77}, {"max", 2147483647}, {"min", -2147483648},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store->GetInt(c.key, 77), c.expected) << c.key;
        if (c.expected == 77) {
            EXPECT_TRUE(log.Contains(std::string("\"") + c.key + "\""))
                << "warning names " << c.key;
        }
    }
    EXPECT_EQ(store->All(), (KeyValues{{"max", 2147483647}, {"min", -2147483648}}));
    // Writing a good value over a damaged row repairs it.
    store->SetInt("over", 5);
    EXPECT_EQ(store->GetInt("over", 77), 5);
}

// A write leaves alone only a row that holds exactly that integer; every row that merely
// looks like it (as a damaged file or another program could leave it) is replaced.
TEST(Store, AWriteReplacesEveryRowThatDoesNotHoldTheValueItself) {
    TempDir dir;
    const auto file = dir.Path() / "progress.db";
    OpenOrFail(file);
    {
        RawDatabase raw(file);
        ASSERT_EQ(raw.Exec("INSERT INTO kv(key, value) VALUES"
                           "('text', '7 apples'), ('real', 7.5), ('blob', x'07'),"
                           "('wide', 4294967303), ('same', 7)"),  // 'wide' is 7 + 2^32
                  SQLITE_OK);
    }
    auto store = OpenOrFail(file);
    ASSERT_NE(store, nullptr);
    for (const char* key : {"text", "real", "blob", "wide", "same", "new"})
        store->SetInt(key, 7);
    EXPECT_EQ(
        store->All(),
        (KeyValues{{"blob", 7}, {"new", 7}, {"real", 7}, {"same", 7}, {"text", 7}, {"wide", 7}}));
    store.reset();
    EXPECT_EQ(OpenOrFail(file)->GetInt("wide", 77), 7) << "the replacement was written";
}

TEST(Store, FailedWritesAreLoggedAndReadsKeepAnswering) {
    TempDir dir;
    const auto file = dir.Path() / "progress.db";
    auto store = OpenOrFail(file);
    ASSERT_NE(store, nullptr);
    store->SetInt("level", 3);

    // Another process holds the write lock for longer than a write waits.
    RawDatabase other(file);
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    CapturingLog log;
    store->SetInt("coins", 50);
    store->DeleteAll();
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"coins\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("locked"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("locked"), std::string::npos) << lines[1];
    EXPECT_EQ(store->GetInt("level", 0), 3);
    EXPECT_EQ(store->GetInt("coins", -1), -1);

    ASSERT_EQ(other.Exec("ROLLBACK"), SQLITE_OK);
    store->SetInt("coins", 50);
    EXPECT_EQ(store->GetInt("coins", -1), 50);
    EXPECT_EQ(log.Lines().size(), 2u);
}

}  // namespace
}  // namespace engine
