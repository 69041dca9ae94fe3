// Arbitrary bytes through the zlib stream, both ways (see CompressedStreamFuzz.h).
#include "fuzz/CompressedStreamFuzz.h"
#include "runtime/streams/YZlibStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzCompressedStream<YZlibStream>(data, size);
}
