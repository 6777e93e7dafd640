// Files that are not usable stores are set aside untouched, and a fresh store takes their place;
// files that are merely unreachable are left alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "StoreTestFiles.h"
#include "engine/core/Log.h"
#include "engine/store/Store.h"

namespace engine {
namespace {

using storetest::RandomBytes;
using storetest::RawDatabase;
using storetest::ReadBytes;
using storetest::TempDir;
using storetest::WriteBytes;

// "progress.db.damaged-YYYYMMDD-HHMMSS", optionally followed by "-N". (Checked by hand:
// std::regex trips GCC 12's uninitialised-use warning in the sanitizer build.)
bool IsDamagedCopyName(const std::string& name) {
    const std::string prefix = "progress.db.damaged-";
    const std::string shape = "dddddddd-dddddd";
    if (name.compare(0, prefix.size(), prefix) != 0)
        return false;
    if (name.size() < prefix.size() + shape.size())
        return false;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    for (size_t i = 0; i < shape.size(); ++i) {
        const char c = name[prefix.size() + i];
        if (shape[i] == 'd' ? !isDigit(c) : c != shape[i])
            return false;
    }
    const std::string rest = name.substr(prefix.size() + shape.size());
    if (rest.empty())
        return true;
    return rest.size() >= 2 && rest[0] == '-' && std::all_of(rest.begin() + 1, rest.end(), isDigit);
}

// Files in `dir` named as set-aside copies of "progress.db" (companions excluded).
std::vector<std::filesystem::path> DamagedCopies(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (IsDamagedCopyName(entry.path().filename().string()))
            found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// A store written by the store itself, big enough to span several pages, then closed.
void WriteRealStore(const std::filesystem::path& file) {
    auto store = Store::OpenFile(file);
    ASSERT_NE(store, nullptr);
    for (int i = 0; i < 400; ++i)
        store->SetInt("purchased" + std::to_string(i), i);
}

struct DamageCase {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
    bool withCompanions;  // leave "-wal" and "-shm" files beside it
};

void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.what;
}

class StoreDamage : public testing::TestWithParam<DamageCase> {};

TEST_P(StoreDamage, IsSetAsideUntouchedAndAFreshStoreOpens) {
    TempDir dir;
    const auto file = dir.Path() / "progress.db";
    GetParam().make(file);
    const std::string original = ReadBytes(file);
    const std::string walBytes = "leftover log " + RandomBytes(64, 7);
    if (GetParam().withCompanions) {
        WriteBytes(file.string() + "-wal", walBytes);
        WriteBytes(file.string() + "-shm", RandomBytes(64, 8));
    }

    CapturingLog log;
    {
        auto store = Store::OpenFile(file);
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(store->All().empty());
        store->SetInt("level", 4);
    }

    const auto copies = DamagedCopies(dir.Path());
    ASSERT_EQ(copies.size(), 1u);
    const auto& aside = copies[0];
    // Compared as booleans: a mismatch would otherwise print kilobytes of file content.
    EXPECT_TRUE(ReadBytes(aside) == original) << "the damaged file must be kept as it was";
    if (GetParam().withCompanions) {
        EXPECT_TRUE(ReadBytes(aside.string() + "-wal") == walBytes);
        // The -shm is only the log's index, which SQLite rebuilds from the log when it looks.
        EXPECT_TRUE(std::filesystem::exists(aside.string() + "-shm"));
    }
    size_t naming = 0;
    for (const auto& line : log.Lines()) {
        naming += line.find(file.string() + "\"") != std::string::npos &&
                  line.find(aside.string()) != std::string::npos;
    }
    EXPECT_EQ(naming, 1u) << "one log line names the file and where it went";

    // The fresh store is a real file store: it keeps its content and is not damaged itself.
    log.Clear();
    auto reopened = Store::OpenFile(file);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetInt("level", 0), 4);
    EXPECT_EQ(DamagedCopies(dir.Path()).size(), 1u);
    EXPECT_FALSE(log.Contains("damaged"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, StoreDamage,
    testing::Values(
        DamageCase{"RandomBytes", [](const auto& file) { WriteBytes(file, RandomBytes(8192, 1)); },
                   false},
        DamageCase{"TextFile", [](const auto& file) { WriteBytes(file, "level=3\ncoins=120\n"); },
                   false},
        DamageCase{"TextFileWithLeftoverCompanions",
                   [](const auto& file) { WriteBytes(file, "not a database\n"); }, true},
        // The right magic, then nonsense where the header's page size and counts belong.
        DamageCase{"DatabaseHeaderThenGarbage",
                   [](const auto& file) {
                       WriteBytes(file,
                                  std::string("SQLite format 3\0", 16) + RandomBytes(4080, 2));
                   },
                   false},
        // A real store whose table's root page was overwritten.
        DamageCase{"RealStoreWithAPageOverwritten",
                   [](const auto& file) {
                       WriteRealStore(file);
                       std::string bytes = ReadBytes(file);
                       ASSERT_GE(bytes.size(), 3u * 4096u);
                       bytes.replace(4096, 4096, RandomBytes(4096, 3));
                       WriteBytes(file, bytes);
                   },
                   false},
        // A database of some other program: a kv table without the key constraint.
        DamageCase{"ForeignDatabase",
                   [](const auto& file) {
                       RawDatabase raw(file);
                       ASSERT_EQ(raw.Exec("CREATE TABLE kv(key TEXT, value INTEGER);"
                                          "INSERT INTO kv VALUES('level', 3)"),
                                 SQLITE_OK);
                   },
                   false},
        // A real store whose header claims a schema format this SQLite does not know: opening
        // fails with a plain error, not a corruption code.
        DamageCase{"UnknownSchemaFormat",
                   [](const auto& file) {
                       WriteRealStore(file);
                       std::string bytes = ReadBytes(file);
                       bytes[47] = 5;  // the schema format number, a big-endian int at 44
                       WriteBytes(file, bytes);
                   },
                   false},
        // A store of two keys whose table page lists them in the wrong order: a lookup misses
        // a key that a listing shows. Only the full integrity check sees it.
        DamageCase{"KeysOutOfOrder",
                   [](const auto& file) {
                       {
                           RawDatabase raw(file);
                           ASSERT_EQ(raw.Exec("CREATE TABLE kv(key TEXT PRIMARY KEY, value "
                                              "INTEGER NOT NULL) WITHOUT ROWID;"
                                              "INSERT INTO kv VALUES('coins', 5), ('level', 3)"),
                                     SQLITE_OK);
                       }
                       std::string bytes = ReadBytes(file);
                       // Page 2 is the table's only page; its cell pointers start 8 bytes in.
                       ASSERT_GE(bytes.size(), 2u * 4096u);
                       std::swap_ranges(bytes.begin() + 4096 + 8, bytes.begin() + 4096 + 10,
                                        bytes.begin() + 4096 + 10);
                       WriteBytes(file, bytes);
                   },
                   false}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.what); });

TEST(Store, RepeatedDamageNeverReplacesAnEarlierCopy) {
    TempDir dir;
    const auto file = dir.Path() / "progress.db";
    const std::set<std::string> contents = {"first damage\n", "second damage\n", "third damage\n"};
    for (const std::string& bytes : contents) {
        WriteBytes(file, bytes);
        ASSERT_NE(Store::OpenFile(file), nullptr);
    }
    std::set<std::string> kept;
    for (const auto& copy : DamagedCopies(dir.Path()))
        kept.insert(ReadBytes(copy));
    EXPECT_EQ(kept, contents);
}

TEST(Store, ZeroByteFileIsAnEmptyStore) {
    TempDir dir;
    const auto file = dir.Path() / "progress.db";
    WriteBytes(file, "");
    CapturingLog log;
    {
        auto store = Store::OpenFile(file);
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(store->All().empty());
        store->SetInt("intro", 1);
    }
    EXPECT_TRUE(DamagedCopies(dir.Path()).empty());
    EXPECT_FALSE(log.Contains("damaged"));
    auto reopened = Store::OpenFile(file);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetInt("intro", 0), 1);
}

TEST(Store, UnreachableFilesAreLoggedAndLeftAlone) {
    TempDir dir;
    struct Case {
        const char* what;
        std::filesystem::path file;
        std::function<void()> make;
    };
    const auto blocker = dir.Path() / "blocker";
    const Case cases[] = {
        {"the path is a directory", dir.Path() / "isdir.db",
         [&] { std::filesystem::create_directories(dir.Path() / "isdir.db" / "keep"); }},
        {"a parent is a regular file", blocker / "ringfall" / "progress.db",
         [&] { WriteBytes(blocker, "in the way"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        CapturingLog log;
        EXPECT_EQ(Store::OpenFile(c.file), nullptr);
        EXPECT_TRUE(log.Contains(c.file.parent_path().string()))
            << testing::PrintToString(log.Lines());
        EXPECT_FALSE(log.Contains("damaged"));
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "isdir.db" / "keep"));
    EXPECT_EQ(ReadBytes(blocker), "in the way");
    EXPECT_TRUE(DamagedCopies(dir.Path()).empty());
}

}  // namespace
}  // namespace engine
