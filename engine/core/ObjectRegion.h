#pragma once
// Regions of object memory (see ObjectMemory.h). A clone knows its whole source hierarchy before
// it copies anything: it sizes one region for every block the copy will take, opens it for the
// copy and closes it after. A region is only memory: its blocks belong to whatever objects they
// hold, which may be re-parented elsewhere, survive scene loads or die one by one; the region
// counts the blocks not yet freed and goes back to the heap with the last of them.

#include "engine/core/ObjectMemory.h"

#include <algorithm>
#include <cstdint>

namespace engine::object_memory {

struct Region;

// In front of every block of Allocate; 16 bytes keep a block 16-aligned within a region.
struct BlockHeader {
    Region* region;             // null: a plain heap block
    uint64_t sizeAndAlignment;  // the block's size << 8 | log2 of its alignment
    size_t Size() const { return static_cast<size_t>(sizeAndAlignment >> 8); }
    size_t Alignment() const { return size_t{1} << (sizeAndAlignment & 0xff); }
};
inline constexpr size_t kBlockHeader = 16;
static_assert(sizeof(BlockHeader) <= kBlockHeader);

inline BlockHeader* HeaderOf(const void* block) {
    return reinterpret_cast<BlockHeader*>(reinterpret_cast<uintptr_t>(block) - kBlockHeader);
}

// Bytes a block of `size` and `alignment` takes inside a region, its header included.
inline size_t Footprint(size_t size, size_t alignment) {
    const size_t padding = std::max(alignment, kBlockHeader) - kBlockHeader;
    return padding + kBlockHeader + (size + kBlockHeader - 1) / kBlockHeader * kBlockHeader;
}
// The footprint a copy of `block` (a block of Allocate) takes: same size, same alignment.
inline size_t FootprintOf(const void* block) {
    const BlockHeader* h = HeaderOf(block);
    return Footprint(h->Size(), h->Alignment());
}

// While a scope lives, Allocate carves blocks out of one fresh region of `bytes`; a block that
// does not fit goes to the heap. Scopes nest: an inner scope's region is current until it
// closes, then the outer one is again. Closing stops the carving; the region itself lives on
// while any of its blocks does.
class RegionScope {
public:
    explicit RegionScope(size_t bytes);
    ~RegionScope();
    RegionScope(const RegionScope&) = delete;
    RegionScope& operator=(const RegionScope&) = delete;

private:
    struct Region* region;
    struct Region* outer;
};

// Regions not yet given back to the heap.
size_t LiveRegions();
// The region `block` (a block of Allocate) was carved from, or null for a heap block. Only for
// comparing: two blocks of one region give the same address.
inline const void* RegionOf(const void* block) { return HeaderOf(block)->region; }

}  // namespace engine::object_memory
