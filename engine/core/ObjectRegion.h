#pragma once
// Regions of object memory (see ObjectMemory.h). A clone knows its whole source hierarchy before
// it copies anything: it sizes one region for every block the copy will take, opens it for the
// copy and closes it after. A region is only memory: its blocks belong to whatever objects they
// hold, which may be re-parented elsewhere, survive scene loads or die one by one; the region
// counts the blocks not yet freed and goes back to the heap with the last of them.

#include "engine/core/ObjectMemory.h"

namespace engine::object_memory {

// Bytes a block of `size` and `alignment` takes inside a region, its header included.
size_t Footprint(size_t size, size_t alignment);
// The footprint a copy of `block` (a block of Allocate) takes: same size, same alignment.
size_t FootprintOf(const void* block);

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
const void* RegionOf(const void* block);

}  // namespace engine::object_memory
