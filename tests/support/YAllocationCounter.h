#pragma once

#include <cstdint>

/// Counts the heap calls the calling thread makes while it exists: every C allocation (malloc,
/// calloc, realloc, aligned_alloc, posix_memalign) and every operator new as an allocation, every
/// free and operator delete of a block as a release. The test programs link the counting heap (the
/// C calls are wrapped at link time), so every layer's code is seen, the kernels and containers
/// included. Other threads' calls are not counted.
///
///     YAllocationCounter counter;
///     engine.Process(...);
///     EXPECT_EQ(counter.Allocations(), 0);
class YAllocationCounter
{
public:
    /// Starts counting from the thread's present totals.
    YAllocationCounter() noexcept;

    /// Allocations made on this thread since construction.
    int64_t Allocations() const noexcept;
    /// Blocks released on this thread since construction.
    int64_t Releases() const noexcept;
    /// Allocations and releases together: 0 when the heap was not touched.
    int64_t HeapCalls() const noexcept { return Allocations() + Releases(); }

private:
    int64_t m_allocations;
    int64_t m_releases;
};
