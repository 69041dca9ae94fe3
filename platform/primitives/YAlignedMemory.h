#pragma once

#include <cstddef>

/// Aligned heap blocks for vector data: every block starts on a 64-byte boundary, which satisfies
/// the 32-byte alignment the DSP buffers promise and keeps a block off its neighbour's cache lines.
/// Set-up code only: both calls go to the system allocator.
class YAlignedMemory
{
public:
    /// Alignment of every block, in bytes.
    static constexpr std::size_t kAlignment = 64;

    /// Returns a block of at least `bytes` bytes (rounded up to the alignment), or nullptr for 0 bytes.
    /// Throws std::bad_alloc when memory is exhausted.
    static void* Allocate(std::size_t bytes);

    /// Frees a block from Allocate; nullptr is ignored.
    static void Free(void* block) noexcept;
};
