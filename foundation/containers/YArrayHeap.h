#pragma once

#include <cstdint>

/// Where the heap block of an array comes from.
enum class YArrayHeap : int32_t
{
    Plain = 0,   ///< general heap; grown in place when the allocator can
    Aligned = 1, ///< 32-byte aligned blocks for vector code
};

template <typename T, int32_t N, YArrayHeap Heap> class YSmallArray;
