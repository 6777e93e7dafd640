#pragma once
// Heap allocations counted where they happen: the C allocator itself (malloc, calloc, realloc
// and the aligned forms) is replaced for the benchmark binary that links this, so operator new,
// Bullet, SDL, the GL driver and every other library are seen, not only C++ code. Each thread
// keeps its own count, so a frame's figure is not blurred by a driver's worker threads.

#include <cstdint>

namespace bench_support {

// Allocations made so far by the calling thread.
uint64_t ThreadAllocations();
// Allocations made so far by every thread of the process.
uint64_t ProcessAllocations();

}  // namespace bench_support
