#pragma once

#include "foundation/containers/YPointerArray.h"

/// Pointer array used where objects are inserted at a place (InsertAt clamps the index to
/// 0..count) and cleared with Clear(forgetOnly, freeStorage). The same type as `YPointerArray`.
template <typename T, int32_t N = 0, YArrayHeap Heap = YArrayHeap::Aligned> using YPtrArray = YPointerArray<T, N, Heap>;
