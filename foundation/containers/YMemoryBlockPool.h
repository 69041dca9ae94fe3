#pragma once

#include "foundation/containers/YMemoryBlock.h"
#include "foundation/containers/YRecordPool.h"

/// Record pool of `YMemoryBlock` objects (of variants and of the YBX reader), in 4096-byte chunks.
using YMemoryBlockPool = YRecordPool<YMemoryBlock, 4096>;
