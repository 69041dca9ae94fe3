#pragma once

#include "foundation/containers/YSmallArray.h"

/// Small array whose heap block, used beyond N elements, is 32-byte aligned for vector code.
/// See `YSmallArray` for the operations.
template <typename T, int32_t N> using YAlignedArray = YSmallArray<T, N, YArrayHeap::Aligned>;
