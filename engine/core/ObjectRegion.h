#pragma once
// Regions of object memory (see ObjectMemory.h). A clone knows its whole source hierarchy before
// it copies anything: it sizes one region for every block the copy will take, opens it for the
// copy and closes it after. What a construction scope builds piece by piece (a scene's build, a
// prefab) cannot be sized ahead: it is carved from a stream of fixed-size chunks, each a region
// of its own, a fresh one whenever the latest is full. A region is only memory: its blocks
// belong to whatever objects they hold, which may be re-parented elsewhere, survive scene loads
// or die one by one; the region counts the blocks not yet freed and goes back with the last of
// them. So an object that outlives the rest of what was built with it keeps its whole region
// (a chunk: kChunkBytes) alive with it.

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
// A sized scope opened inside a chunk stream takes precedence while it lives (its overflow goes
// to the heap, not to the stream); the stream resumes after it.
class RegionScope {
public:
    explicit RegionScope(size_t bytes);
    ~RegionScope();
    RegionScope(const RegionScope&) = delete;
    RegionScope& operator=(const RegionScope&) = delete;

private:
    HeapScope outer;  // what was current before, back when the scope closes (after `region`)
    struct Region* region;
};

// One chunk of the stream, its record included. A block whose footprint does not fit in a chunk
// goes to the heap. A scene's build takes a dozen or so; larger chunks were no faster, and each
// object that outlives the rest of its build keeps a whole chunk alive.
inline constexpr size_t kChunkBytes = 16 * 1024;
// While a chunk stream is open (opens and closes nest; the outermost pair counts), Allocate
// carves from its chunks whenever no sized region is open. A chunk is made at the first block
// that needs it, so a stream with nothing to carve costs nothing. Closing gives the latest
// chunk back once its blocks are all freed.
void OpenChunkStream();
void CloseChunkStream();

// Regions with blocks not yet freed (or still open).
size_t LiveRegions();
// The region `block` (a block of Allocate) was carved from, or null for a heap block. Only for
// comparing: two blocks of one region give the same address.
inline const void* RegionOf(const void* block) { return HeaderOf(block)->region; }

}  // namespace engine::object_memory
