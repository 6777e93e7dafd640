#include "Mutation.h"
#include "StoreFuzzInput.h"

#include <algorithm>

namespace fuzz {
namespace {

// The SQLite file layouts these changes aim at.
constexpr size_t kDatabaseHeaderSize = 100;
constexpr size_t kWalHeaderSize = 32;
constexpr size_t kWalFrameHeaderSize = 24;
// Fields of the database header (offset, width in bytes): page size, write and read versions,
// reserved bytes, change counter, size in pages, freelist, schema cookie and format, encoding.
constexpr std::pair<size_t, size_t> kDatabaseFields[] = {
    {16, 2}, {18, 1}, {19, 1}, {20, 1}, {21, 1}, {24, 4}, {28, 4}, {32, 4},
    {36, 4}, {40, 4}, {44, 4}, {48, 4}, {52, 4}, {56, 4}, {64, 4}, {92, 4}};
// Fields of the WAL header: magic, version, page size, checkpoint sequence, salts, checksums.
constexpr size_t kWalHeaderFields[] = {0, 4, 8, 12, 16, 20, 24, 28};
constexpr uint32_t kInterestingWords[] = {0,          1,          2,          0x7f,
                                          0x100,      0x200,      0x10000,    0x7fffffff,
                                          0x80000000, 0xffffffff, 0x377f0682, 0x377f0683};

uint32_t ReadBigEndian(const std::string& b, size_t at, size_t width) {
    uint32_t value = 0;
    for (size_t i = 0; i < width && at + i < b.size(); ++i)
        value = value << 8 | static_cast<uint8_t>(b[at + i]);
    return value;
}

void WriteBigEndian(std::string& b, size_t at, size_t width, uint32_t value) {
    for (size_t i = 0; i < width && at + i < b.size(); ++i)
        b[at + i] = static_cast<char>(value >> (8 * (width - 1 - i)));
}

// The page size the database header claims, when it is one SQLite allows.
size_t PageSize(const std::string& database) {
    if (database.size() < kDatabaseHeaderSize)
        return 4096;
    const uint32_t size = ReadBigEndian(database, 16, 2);
    if (size == 1)
        return 65536;
    return size >= 512 && (size & (size - 1)) == 0 ? size : 4096;
}

size_t PageCount(const std::string& database) {
    return database.size() / PageSize(database);
}

// Applies `change` to the decoded parts and re-encodes them; false (input unchanged) when
// `change` finds nothing to do.
template <typename Change>
bool OnParts(std::string& bytes, Change change) {
    StoreFuzzInput parts = StoreFuzzInput::Split(bytes);
    if (!change(parts))
        return false;
    bytes = parts.Join();
    return true;
}

bool DatabaseHeaderField(std::string& bytes, MutationContext& c) {
    return OnParts(bytes, [&](StoreFuzzInput& p) {
        if (p.database.size() < kDatabaseHeaderSize)
            return false;
        const auto [at, width] = kDatabaseFields[c.Below(std::size(kDatabaseFields))];
        const uint32_t old = ReadBigEndian(p.database, at, width);
        const uint32_t value = c.OneIn(3)
                                   ? old + static_cast<uint32_t>(c.Below(5)) - 2
                                   : kInterestingWords[c.Below(std::size(kInterestingWords))];
        WriteBigEndian(p.database, at, width, value);
        return true;
    });
}

// The b-tree header of a page: its type byte, cell count, first free block, cell content start.
bool PageHeaderField(std::string& bytes, MutationContext& c) {
    return OnParts(bytes, [&](StoreFuzzInput& p) {
        const size_t pages = PageCount(p.database);
        if (pages == 0)
            return false;
        const size_t page = c.Below(pages);
        const size_t header = page * PageSize(p.database) + (page == 0 ? kDatabaseHeaderSize : 0);
        static const size_t offsets[] = {0, 1, 3, 5, 7, 8};
        const size_t at = header + offsets[c.Below(std::size(offsets))];
        static const uint8_t values[] = {0x00, 0x02, 0x05, 0x0a, 0x0d, 0xff, 0x7f, 0x01};
        if (at >= p.database.size())
            return false;
        p.database[at] = static_cast<char>(values[c.Below(std::size(values))]);
        return true;
    });
}

bool ZeroPage(std::string& bytes, MutationContext& c) {
    return OnParts(bytes, [&](StoreFuzzInput& p) {
        const size_t pages = PageCount(p.database);
        if (pages == 0)
            return false;
        const size_t size = PageSize(p.database);
        std::fill_n(p.database.begin() + static_cast<long>(c.Below(pages) * size), size, '\0');
        return true;
    });
}

// A database cut at a page boundary (a lost tail) or inside a page (a torn write).
bool TruncateDatabase(std::string& bytes, MutationContext& c) {
    return OnParts(bytes, [&](StoreFuzzInput& p) {
        const size_t pages = PageCount(p.database);
        if (pages < 1 || p.database.size() < 2)
            return false;
        const size_t keep = c.OneIn(2) ? PageSize(p.database) * (1 + c.Below(pages))
                                       : 1 + c.Below(p.database.size() - 1);
        if (keep >= p.database.size())
            return false;
        p.database.resize(keep);
        return true;
    });
}

// A zero-length database file beside its WAL.
bool EmptyDatabase(std::string& bytes, MutationContext&) {
    return OnParts(bytes, [](StoreFuzzInput& p) {
        if (p.database.empty() || p.wal.empty())
            return false;
        p.database.clear();
        return true;
    });
}

bool DropWal(std::string& bytes, MutationContext&) {
    return OnParts(bytes, [](StoreFuzzInput& p) {
        if (p.wal.empty())
            return false;
        p.wal.clear();
        return true;
    });
}

// A WAL cut after a whole frame (an unfinished transaction) or inside one (a torn append).
bool TruncateWal(std::string& bytes, MutationContext& c) {
    return OnParts(bytes, [&](StoreFuzzInput& p) {
        if (p.wal.size() <= kWalHeaderSize)
            return false;
        const size_t frame = kWalFrameHeaderSize + ReadBigEndian(p.wal, 8, 4);
        const size_t frames =
            frame > kWalFrameHeaderSize ? (p.wal.size() - kWalHeaderSize) / frame : 0;
        size_t keep = frames > 0 && c.OneIn(2) ? kWalHeaderSize + frame * c.Below(frames)
                                               : 1 + c.Below(p.wal.size() - 1);
        p.wal.resize(keep);
        return true;
    });
}

bool WalField(std::string& bytes, MutationContext& c) {
    return OnParts(bytes, [&](StoreFuzzInput& p) {
        if (p.wal.size() < kWalHeaderSize)
            return false;
        size_t at = kWalHeaderFields[c.Below(std::size(kWalHeaderFields))];
        const size_t frame = kWalFrameHeaderSize + ReadBigEndian(p.wal, 8, 4);
        const size_t frames =
            frame > kWalFrameHeaderSize ? (p.wal.size() - kWalHeaderSize) / frame : 0;
        if (frames > 0 && c.OneIn(2))  // a frame header: page, size after commit, salts, sums
            at = kWalHeaderSize + frame * c.Below(frames) + 4 * c.Below(6);
        const uint32_t old = ReadBigEndian(p.wal, at, 4);
        WriteBigEndian(p.wal, at, 4,
                       c.OneIn(3) ? old + static_cast<uint32_t>(c.Below(5)) - 2
                                  : kInterestingWords[c.Below(std::size(kInterestingWords))]);
        return true;
    });
}

// The database of this input with the WAL of another, or the other way round: a WAL left
// over from a different file or session.
bool SwapPart(std::string& bytes, MutationContext& c) {
    const StoreFuzzInput other = StoreFuzzInput::Split(c.corpus[c.Below(c.corpus.size())]);
    return OnParts(bytes, [&](StoreFuzzInput& p) {
        if (c.OneIn(2)) {
            if (p.wal == other.wal)
                return false;
            p.wal = other.wal;
        } else {
            // An empty database beside a WAL is db-empty-beside-wal's case, held back on its own.
            if (p.database == other.database || (other.database.empty() && !p.wal.empty()))
                return false;
            p.database = other.database;
        }
        return true;
    });
}

}  // namespace

std::vector<Mutation> StoreMutations() {
    return {{"db-header-field", DatabaseHeaderField},
            {"db-page-header", PageHeaderField},
            {"db-zero-page", ZeroPage},
            {"db-truncate", TruncateDatabase},
            {"db-empty-beside-wal", EmptyDatabase},
            {"wal-drop", DropWal},
            {"wal-truncate", TruncateWal},
            {"wal-field", WalField},
            {"store-swap-part", SwapPart}};
}

}  // namespace fuzz
