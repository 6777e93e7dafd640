#pragma once
// Where scene objects, transforms, components and the scene's own lists (an object's
// components, a transform's children) live. Each block carries a small header in front of it
// that names the region it was carved from, or none: a plain heap block. A region is one heap
// block that holds a whole cloned hierarchy, or one chunk of what a construction scope builds
// (see ObjectRegion.h); it goes back to the heap when the last block carved from it is freed, so
// a hierarchy built and torn down together costs one allocation and one free instead of one per
// piece. Everything made outside a construction scope takes the plain heap path.
// Main thread only, like the handle table.

#include <cstddef>
#include <new>

namespace engine::object_memory {

// A block of `size` bytes aligned to `alignment` (a power of two), from the current region when
// one is open and has room, else from the heap.
void* Allocate(size_t size, size_t alignment);
// Frees a block of Allocate. Null is ignored.
void Free(void* block) noexcept;

// While it lives, blocks take the plain heap path whatever region or chunk stream is open: for
// an object made amid a build that it will outlive by far (one that survives every scene load),
// which in a region would keep the whole region alive with it. Scopes nest with region scopes.
class HeapScope {
public:
    HeapScope();
    ~HeapScope();
    HeapScope(const HeapScope&) = delete;
    HeapScope& operator=(const HeapScope&) = delete;

private:
    struct Region* outer;
    bool outerIsStream;
};

// The allocator of the scene's lists, so that a cloned hierarchy's lists live in its region.
template <typename T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <typename U>
    Allocator(const Allocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(Allocate(n * sizeof(T), alignof(T))); }
    void deallocate(T* p, size_t) noexcept { Free(p); }
    template <typename U>
    bool operator==(const Allocator<U>&) const {
        return true;
    }
};

}  // namespace engine::object_memory
