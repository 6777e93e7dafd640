#include "engine/core/ObjectMemory.h"

#include "engine/core/Object.h"
#include "engine/core/ObjectRegion.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <utility>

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
    size_t blocks;  // not yet freed, plus one while the region's scope (or stream) holds it
};

namespace {

using Header = BlockHeader;
constexpr size_t kHeader = kBlockHeader;
constexpr size_t kHeapAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

Region* current = nullptr;
size_t liveRegions = 0;

// The chunk stream of the open construction scopes. While it is open and no sized region is,
// `current` is its latest chunk, or `noChunkYet` (where nothing fits) until a block asks for one.
Region noChunkYet{0, 0, 0};
int streamDepth = 0;
Region* chunk = nullptr;  // the stream's latest chunk, held by the stream

// Whether the open scope's carving is the chunk stream's (rather than a sized region's).
bool StreamIsCurrent() { return streamDepth > 0 && (current == chunk || current == &noChunkYet); }

uintptr_t AlignUp(uintptr_t p, size_t alignment) { return (p + alignment - 1) & ~(alignment - 1); }

uint64_t SizeAndAlignment(size_t size, size_t alignment) {
    assert(std::has_single_bit(alignment));
    return static_cast<uint64_t>(size) << 8 | static_cast<uint64_t>(std::countr_zero(alignment));
}

// A heap block over-aligned beyond the heap's own alignment keeps its header in the padding
// before it: the padding is the alignment itself (at least a header's worth).
size_t OverAlignedPadding(size_t alignment) { return std::max(alignment, kHeader); }

// Room for a region's record and for aligning its first block, in front of its blocks.
constexpr size_t kRecord = (sizeof(Region) + kHeader - 1) / kHeader * kHeader + kHeader;

// A region with room for `bytes` of blocks (their footprints), held once by its opener.
Region* NewRegion(size_t bytes) {
    const size_t size = kRecord + bytes;
    void* base = ::operator new(size);
    auto* r = new (base) Region{};
    r->next = AlignUp(reinterpret_cast<uintptr_t>(base) + sizeof(Region), kHeader);
    r->end = reinterpret_cast<uintptr_t>(base) + size;
    r->blocks = 1;
    RINGFALL_POISON(reinterpret_cast<void*>(r->next), r->end - r->next);
    ++liveRegions;
    return r;
}

void GiveBack(Region* r) {
    RINGFALL_UNPOISON(r, r->end - reinterpret_cast<uintptr_t>(r));
    ::operator delete(r);
    --liveRegions;
}

void Release(Region* r) {
    if (--r->blocks == 0) GiveBack(r);
}

inline void* Carve(Region* r, uintptr_t block, size_t size, size_t alignment) {
    RINGFALL_UNPOISON(reinterpret_cast<void*>(block - kHeader), kHeader + size);
    *HeaderOf(reinterpret_cast<void*>(block)) = {r, SizeAndAlignment(size, alignment)};
    r->next = AlignUp(block + size, kHeader);
    ++r->blocks;
    return reinterpret_cast<void*>(block);
}

inline uintptr_t Fit(const Region* r, size_t size, size_t alignment) {
    const uintptr_t block = AlignUp(r->next + kHeader, std::max(alignment, kHeader));
    return block <= r->end && size <= r->end - block ? block : 0;
}

// A block that did not fit the current region. A sized region's overflow goes to the heap; the
// stream's goes to a fresh chunk, unless the block would not fit a chunk at all. Null: the heap.
[[gnu::noinline]] void* Overflow(size_t size, size_t alignment) {
    if (!StreamIsCurrent()) return nullptr;
    if (Footprint(size, alignment) > kChunkBytes - kRecord) return nullptr;
    Region* fresh = NewRegion(kChunkBytes - kRecord);
    // The old chunk's unused rest stays poisoned; it goes back with its last block.
    if (chunk) Release(chunk);
    chunk = fresh;
    current = fresh;
    const uintptr_t block = Fit(fresh, size, alignment);
    assert(block != 0 && "a fresh chunk holds any block whose footprint it holds");
    return Carve(fresh, block, size, alignment);
}

inline void* AllocateBlock(size_t size, size_t alignment) {
    if (Region* r = current) [[unlikely]] {
        if (const uintptr_t block = Fit(r, size, alignment)) return Carve(r, block, size, alignment);
        if (void* block = Overflow(size, alignment)) return block;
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
        Release(r);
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

RegionScope::RegionScope(size_t bytes) : region(bytes > 0 ? NewRegion(bytes) : nullptr) {
    current = region;
}

RegionScope::~RegionScope() {
    assert(current == region && "region scopes close in reverse order");
    // `outer`, destroyed after this, makes the outer scope's carving current again.
    current = nullptr;
    if (region) Release(region);
}

HeapScope::HeapScope() : outer(current), outerIsStream(StreamIsCurrent()) { current = nullptr; }

HeapScope::~HeapScope() {
    assert(current == nullptr && "region and heap scopes close in reverse order");
    // Back to what was current when the scope opened. The stream may have moved to a newer
    // chunk meanwhile: it resumes from its latest.
    if (outerIsStream)
        current = streamDepth > 0 ? (chunk ? chunk : &noChunkYet) : nullptr;
    else
        current = outer;
}

void OpenChunkStream() {
    if (streamDepth++ > 0) return;
    chunk = nullptr;
    // A sized region open around the outermost scope keeps its precedence: the stream starts
    // when it closes.
    if (!current) current = &noChunkYet;
}

void CloseChunkStream() {
    assert(streamDepth > 0);
    if (--streamDepth > 0) return;
    if (current == chunk || current == &noChunkYet) current = nullptr;
    if (chunk) Release(std::exchange(chunk, nullptr));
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
