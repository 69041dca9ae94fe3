#pragma once

#include <cstdint>

/// Counts the heap calls the calling thread makes: every C allocation (malloc, calloc, realloc,
/// aligned_alloc, posix_memalign) and every operator new as an allocation, every free and operator
/// delete of a block as a release. The test programs link the counting heap (the C calls are wrapped
/// at link time), so every layer's code is seen, the kernels and containers included, in every
/// build; under the address sanitizer its allocator hooks count instead and also see libraries
/// loaded at run time. Other threads' calls are not counted.
///
///     YAllocationCounter counter;              // a scope's own count
///     engine.Process(...);
///     EXPECT_EQ(counter.HeapCalls(), 0);
///
///     YAllocationCounter::Start();             // or the thread's running count
///     engine.Process(...);
///     EXPECT_EQ(YAllocationCounter::Stop(), 0);
class YAllocationCounter
{
public:
    /// Whether allocations can be observed: always, the counting heap is linked into every test
    /// program.
    static bool Available() noexcept { return true; }
    /// Whether the calls of libraries loaded at run time and of the system loader are counted too
    /// (under the address sanitizer, whose allocator hooks see the whole process).
    static bool SeesLoadedLibraries() noexcept;
    /// Starts the calling thread's running count from zero.
    static void Start() noexcept;
    /// Allocations made on the calling thread since Start.
    static int64_t Stop() noexcept;

    /// Starts counting from the thread's present totals.
    YAllocationCounter() noexcept;

    /// Allocations made on this thread since construction.
    int64_t Allocations() const noexcept;
    /// Blocks released on this thread since construction.
    int64_t Releases() const noexcept;
    /// Bytes requested by this thread's allocations since construction (released blocks are not
    /// subtracted): what a set-up asks of the heap.
    int64_t Bytes() const noexcept;
    /// Allocations and releases together: 0 when the heap was not touched.
    int64_t HeapCalls() const noexcept { return Allocations() + Releases(); }

private:
    int64_t m_allocations;
    int64_t m_releases;
    int64_t m_bytes;
};
