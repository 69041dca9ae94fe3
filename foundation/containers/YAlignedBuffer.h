#pragma once

#include "foundation/containers/YSmallArray.h"

/// Samples, pixels and other raw data in one 32-byte-aligned heap block: {data, capacity, count} with
/// no inline room. The destructor frees the block. See `YSmallArray` for the operations.
template <typename T> using YAlignedBuffer = YSmallArray<T, 0, YArrayHeap::Aligned>;
