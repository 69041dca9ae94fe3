#pragma once

#include "foundation/containers/YAlignedBuffer.h"
#include "foundation/containers/YSmallArray.h"

/// Two sample buffers that travel together.
struct YAlignedBufferPair
{
    YAlignedBuffer<float> first;
    YAlignedBuffer<float> second;
};

/// Small array of buffer pairs with room for 12 inside; Clear frees both buffers of every pair.
using YAlignedBufferPairArray = YSmallArray<YAlignedBufferPair, 12, YArrayHeap::Plain>;
