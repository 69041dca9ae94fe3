#pragma once

#include "foundation/containers/YAlignedBuffer.h"

/// Growable array of floats in 32-byte-aligned storage: the capacity is the count while it is 2 or
/// less, else the next power of two. Append(n, value) adds n copies and only ever grows the storage.
using YFloatArray = YAlignedBuffer<float>;
