#include "AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>

// glibc's own entry points: the replacements below count, then hand over to them, so memory
// from either side can be freed by the other and malloc_usable_size keeps working.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace {

// Initial-exec TLS in the executable: reading it never allocates, so it is safe in malloc.
thread_local uint64_t threadCount [[gnu::tls_model("initial-exec")]] = 0;
std::atomic<uint64_t> processCount{0};

inline void Count() {
    ++threadCount;
    processCount.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

namespace bench_support {

uint64_t ThreadAllocations() {
    return threadCount;
}

uint64_t ProcessAllocations() {
    return processCount.load(std::memory_order_relaxed);
}

}  // namespace bench_support

extern "C" {

void* malloc(size_t size) noexcept {
    Count();
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) noexcept {
    Count();
    return __libc_calloc(count, size);
}

void* realloc(void* p, size_t size) noexcept {
    Count();
    return __libc_realloc(p, size);
}

void free(void* p) noexcept {
    __libc_free(p);
}

void* memalign(size_t alignment, size_t size) noexcept {
    Count();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) noexcept {
    Count();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    Count();
    void* p = __libc_memalign(alignment, size);
    if (!p && size != 0)
        return ENOMEM;
    *out = p;
    return 0;
}

}  // extern "C"
