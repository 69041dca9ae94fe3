#pragma once

#include "foundation/containers/YSmallArray.h"

/// Growable array without inline room: capacities 1, 2, then powers of two (3 elements take 4).
/// A bad index in RemoveAt throws "Index out of range.". Storage is 32-byte aligned unless Heap is
/// Plain. See `YSmallArray` for the operations.
template <typename T, YArrayHeap Heap = YArrayHeap::Aligned> using YArray = YSmallArray<T, 0, Heap>;
