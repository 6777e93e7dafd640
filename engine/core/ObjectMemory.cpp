#include "engine/core/ObjectMemory.h"

#include "engine/core/Object.h"
#include "engine/core/ObjectRegion.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define RINGFALL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define RINGFALL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define RINGFALL_POISON(p, n) ((void)(p), (void)(n))
#define RINGFALL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine::object_memory {

struct Region {
    uintptr_t next;  // where the next block's header may start
    uintptr_t end;
    size_t blocks;  // not yet freed, plus one while the region's scope is open
};

namespace {

using Header = BlockHeader;
constexpr size_t kHeader = kBlockHeader;
constexpr size_t kHeapAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

Region* current = nullptr;
size_t liveRegions = 0;

uintptr_t AlignUp(uintptr_t p, size_t alignment) { return (p + alignment - 1) & ~(alignment - 1); }

uint64_t SizeAndAlignment(size_t size, size_t alignment) {
    assert(std::has_single_bit(alignment));
    return static_cast<uint64_t>(size) << 8 | static_cast<uint64_t>(std::countr_zero(alignment));
}

// A heap block over-aligned beyond the heap's own alignment keeps its header in the padding
// before it: the padding is the alignment itself (at least a header's worth).
size_t OverAlignedPadding(size_t alignment) { return std::max(alignment, kHeader); }

void GiveBack(Region* r) {
    RINGFALL_UNPOISON(r, r->end - reinterpret_cast<uintptr_t>(r));
    ::operator delete(r);
    --liveRegions;
}

inline void* AllocateBlock(size_t size, size_t alignment) {
    if (Region* r = current) [[unlikely]] {
        const uintptr_t block = AlignUp(r->next + kHeader, std::max(alignment, kHeader));
        if (block <= r->end && size <= r->end - block) {
            RINGFALL_UNPOISON(reinterpret_cast<void*>(block - kHeader), kHeader + size);
            *HeaderOf(reinterpret_cast<void*>(block)) = {r, SizeAndAlignment(size, alignment)};
            r->next = AlignUp(block + size, kHeader);
            ++r->blocks;
            return reinterpret_cast<void*>(block);
        }
    }
    uintptr_t block;
    if (alignment <= kHeapAlignment) {
        // Straight from malloc: ::operator new would only add a call around it.
        void* base = std::malloc(kHeader + size);
        if (!base) throw std::bad_alloc();
        block = reinterpret_cast<uintptr_t>(base) + kHeader;
    } else {
        const size_t padding = OverAlignedPadding(alignment);
        block = reinterpret_cast<uintptr_t>(
                    ::operator new(padding + size, std::align_val_t(padding))) + padding;
    }
    *HeaderOf(reinterpret_cast<void*>(block)) = {nullptr, SizeAndAlignment(size, alignment)};
    return reinterpret_cast<void*>(block);
}

inline void FreeBlock(void* block) noexcept {
    Header* h = HeaderOf(block);
    if (Region* r = h->region) {
        // The freed block (and its header, so a second free is caught) stays poisoned until
        // the region goes back.
        RINGFALL_POISON(h, kHeader + h->Size());
        if (--r->blocks == 0) GiveBack(r);
        return;
    }
    const size_t alignment = h->Alignment();
    if (alignment <= kHeapAlignment) {
        std::free(h);
    } else {
        const size_t padding = OverAlignedPadding(alignment);
        ::operator delete(static_cast<char*>(block) - padding, std::align_val_t(padding));
    }
}

}  // namespace

void* Allocate(size_t size, size_t alignment) { return AllocateBlock(size, alignment); }

void Free(void* block) noexcept {
    if (block) FreeBlock(block);
}

RegionScope::RegionScope(size_t bytes) : region(nullptr), outer(current) {
    if (bytes > 0) {
        // Room for the region's record and for aligning the first block, then the blocks.
        const size_t record = AlignUp(sizeof(Region), kHeader) + kHeader;
        auto* base = static_cast<char*>(::operator new(record + bytes));
        region = new (base) Region{};
        region->next = AlignUp(reinterpret_cast<uintptr_t>(base) + sizeof(Region), kHeader);
        region->end = reinterpret_cast<uintptr_t>(base) + record + bytes;
        region->blocks = 1;
        RINGFALL_POISON(reinterpret_cast<void*>(region->next), region->end - region->next);
        ++liveRegions;
    }
    current = region;
}

RegionScope::~RegionScope() {
    assert(current == region && "region scopes close in reverse order");
    current = outer;
    if (region && --region->blocks == 0) GiveBack(region);
}

size_t LiveRegions() { return liveRegions; }

}  // namespace engine::object_memory

namespace engine {

// Objects are the object memory's main users: their allocation and release are its own inline
// paths, not calls through the list allocator's entry points.
void* Object::operator new(size_t size) {
    return object_memory::AllocateBlock(size, __STDCPP_DEFAULT_NEW_ALIGNMENT__);
}

void* Object::operator new(size_t size, std::align_val_t alignment) {
    return object_memory::AllocateBlock(size, static_cast<size_t>(alignment));
}

void Object::operator delete(void* block) noexcept {
    if (block) object_memory::FreeBlock(block);
}

void Object::operator delete(void* block, std::align_val_t) noexcept {
    if (block) object_memory::FreeBlock(block);
}

}  // namespace engine
